#include "fabridge.h"
