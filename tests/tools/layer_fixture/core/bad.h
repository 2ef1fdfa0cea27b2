#pragma once
// Reaches up into the UI: the layer check must refuse it.
#include "ui/panel.h"
#include "engine/object.h"
