/*
 * Lets macros in the editor create objects of certain ProgID families inside the add-in's process.
 * On the editor's side, createInAddIn registers a factory for each prefix that calls CreateObject
 * on the add-in's root (handle 0) and returns the proxy that comes back. On the add-in's side,
 * AddInRoot is that root: it checks the ProgID against the same prefixes and creates the object
 * through the local registry. Both sides use one prefix list, so whatever the editor forwards, the
 * add-in accepts.
 */
#include "macroserver/created_in_addin.h"

#include "automation/error.h"
#include "automation/registry.h"
#include "macroserver/channel.h"
#include "vbrt/textcase.h"

namespace macroserver {

namespace {

constexpr const char* kPrefixes[] = {"VBStencils."};

class AddInRoot : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override {
        static const automation::ClassInfo info =
            automation::ClassBuilder<AddInRoot>("AddIn")
                .method("CreateObject",
                        [](AddInRoot&, automation::Args& a) {
                            const std::string progId = a.get(0).toString();
                            // Any ProgID outside the prefixes gets error 429.
                            if (!createdInAddIn(progId)) automation::raise(429);
                            return automation::Variant(automation::createObject(progId));
                        })
                .build();
        return info;
    }
};

}  // namespace

bool createdInAddIn(const std::string& progId) {
    for (const char* prefix : kPrefixes) {
        std::string_view p(prefix);
        // The match ignores case and needs a longer ProgID: "vbstencils.Foo" matches, but the bare
        // prefix alone does not.
        if (progId.size() > p.size() && vbrt::equalsNoCase(std::string_view(progId).substr(0, p.size()), p))
            return true;
    }
    return false;
}

automation::ObjectPtr makeAddInRoot() { return std::make_shared<AddInRoot>(); }

void createInAddIn(const std::shared_ptr<Channel>& channel) {
    std::weak_ptr<Channel> weak = channel;
    for (const char* prefix : kPrefixes)
        automation::Registry::instance().registerFamily(
            prefix, [weak](const std::string& progId) -> automation::ObjectPtr {
                // The channel is held weakly, so a closed pipe yields 429 rather than being kept
                // alive by the registry.
                auto c = weak.lock();
                if (!c) automation::raise(429);
                automation::Args a{automation::Variant(progId)};
                return c->call(0, "CreateObject", static_cast<std::uint8_t>(automation::CallKind::Method), a)
                    .toObject();
            });
}

}  // namespace macroserver
