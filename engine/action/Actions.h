#pragma once
// Every action, container and easing wrapper in one include.

#include "engine/action/Action.h"
#include "engine/action/ActionContainers.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionManager.h"
#include "engine/action/Easing.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
