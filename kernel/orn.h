#pragma once
// The kernel's public header: everything that generated modules and test programs use.

#include <functional>
#include <ostream>
#include <string>

#include "orn_action.h"
#include "orn_event.h"
#include "orn_fiber.h"
#include "orn_export.h"
#include "orn_lock.h"
#include "orn_log.h"
#include "orn_module.h"
#include "orn_scheduler.h"
#include "orn_signal.h"
#include "orn_simulator.h"
#include "orn_thread.h"
#include "orn_time.h"
#include "orn_trace.h"
