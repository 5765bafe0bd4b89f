#include "app/project/dane_projektu.h"
