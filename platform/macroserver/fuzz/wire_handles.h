// Handles for reading and writing frames without a channel: an object read
// from a frame remembers the handle it came as, and is written back as that
// same handle, so a frame decoded and encoded again gives its own bytes.
#pragma once

#include "macroserver/wire.h"

namespace macroserver::wiretest {

class HandleObject : public automation::Object {
public:
    explicit HandleObject(WireHandle handle) : handle_(std::move(handle)) {}
    const automation::ClassInfo& classInfo() const override {
        static const automation::ClassInfo info = automation::ClassBuilder<HandleObject>("HandleObject").build();
        return info;
    }
    const WireHandle& handle() const { return handle_; }

private:
    WireHandle handle_;
};

class EchoHandles : public HandleMap {
public:
    WireHandle exportObject(const automation::ObjectPtr& object) override {
        if (auto* h = dynamic_cast<HandleObject*>(object.get())) return h->handle();
        WireHandle w;
        w.id = 77;
        auto d = std::make_shared<ClassDescription>();
        d->className = object->className();
        d->members = object->classInfo().memberNames();
        w.description = d;
        return w;
    }
    automation::ObjectPtr importHandle(const WireHandle& handle) override {
        return std::make_shared<HandleObject>(handle);
    }
};

}  // namespace macroserver::wiretest
