#include "persiancalendar.h"
