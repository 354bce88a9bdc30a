// A macro engine for tests that does nothing and answers no to every
// question; a test overrides what it watches.
#pragma once

#include "addin/host/vbhtoolbox/macro_engine.h"

class IdleMacroEngine : public MacroEngine {
public:
    void Start() override {}
    void Quit() override {}
    bool Started() const override { return true; }
    void RunFile(const std::string&, int16_t, const std::string&) override {}
    bool Running() const override { return false; }
    bool Paused() const override { return false; }
    void Stop() override {}
    void Show() override {}
    void Activate() override {}
    bool Busy() const override { return false; }
    bool CanActivate() const override { return false; }
    void Edit(const std::string&) override {}
};
