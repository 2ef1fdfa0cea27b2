#pragma once
// Below it: fine.
#include "core/bad.h"
