/*
 * Implements the project node. It looks up file names against a stored lower bound, sums line
 * counts over the modules, and describes the class so automation can reach these members by name.
 * The CollectNameComponents wrapper treats its first argument as by-reference: the method gets the
 * name, may rewrite it, and the wrapper writes it back into the caller's argument.
 */
#include <limits>

#include "Parser/Browser/class_util.h"
#include "Parser/Browser/object_model.h"

#include "automation/error.h"

namespace ksVBParse {

using automation::ClassBuilder;

// Every project starts with an empty module collection, so modules_ is never null.
ksProject::ksProject() : modules_(std::make_shared<ksModules>()) {}

std::string ksProject::FileNames(int32_t index) const {
    // An empty array gives "" for any index.
    if (fields.FileNamesIsEmpty) return "";
    // The index is relative to the lower bound and is widened to 64 bits so the subtraction cannot
    // overflow. With lower bound 1, index 1 reads slot 0, and index 0 gives -1, which returns "".
    const int64_t i = int64_t(index) - fields.FileNamesLowerBound;
    if (i < 0 || i >= int64_t(fields.FileNames.size())) return "";
    return fields.FileNames[static_cast<std::size_t>(i)];
}

int32_t ksProject::LineCount() const {
    // The sum is kept in 64 bits and checked after each module. Once it leaves the int32 range,
    // automation error 6 is raised.
    int64_t sum = 0;
    for (auto& m : modules_->itemsAs<ksModule>()) {
        sum += m->fields.LineCount;
        if (sum > std::numeric_limits<int32_t>::max() || sum < std::numeric_limits<int32_t>::min())
            automation::raise(6, "ksProject");
    }
    return static_cast<int32_t>(sum);
}

const ClassInfo& ksProject::classInfo() const {
    // Built once, on the first call, as a function-local static, and shared by every project.
    static const ClassInfo info = handingOutHandles(
        ClassBuilder<ksProject>("ksProject")
            .property("ProjectFile", [](ksProject& o) { return Variant(o.ProjectFile()); })
            .property("FileCount", [](ksProject& o) { return Variant(o.FileCount()); })
            .indexedProperty("FileNames",
                             [](ksProject& o, Args& a) { return Variant(o.FileNames(a.get(0).toInteger())); })
            .method("CollectNameComponents",
                    [](ksProject& o, Args& a) {
                        std::string name = a.ref(0).toString();
                        // dynamic_pointer_cast yields null when an argument is not of that kind,
                        // and the null is passed on.
                        auto proc = std::dynamic_pointer_cast<ksProcedure>(a.get(1).toObject());
                        auto mod = std::dynamic_pointer_cast<ksModule>(a.get(2).toObject());
                        auto result = o.CollectNameComponents(name, proc, mod, a.opt(3, Variant::missing()));
                        // Writes the rewritten name back into the caller's first argument.
                        a.ref(0) = Variant(name);
                        return Variant(ObjectPtr(result));
                    })
            .property("LineCount", [](ksProject& o) { return Variant(o.LineCount()); })
            .property("ModulesCount", [](ksProject& o) { return Variant(o.ModulesCount()); })
            .property("Modules", [](ksProject& o) { return objectVariant(o.Modules()); })
            .build());
    return info;
}

}  // namespace ksVBParse
