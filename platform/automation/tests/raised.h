// The run-time error number a call raises, 0 when it returns normally.
#pragma once

#include <functional>

#include "automation/error.h"

inline int raisedNumber(const std::function<void()>& call) {
    try {
        call();
    } catch (const automation::Error& e) {
        return e.number();
    }
    return 0;
}
