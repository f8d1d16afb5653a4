#include "orderflowbridge.h"
