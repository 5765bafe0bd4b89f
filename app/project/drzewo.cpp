#include "app/project/drzewo.h"
