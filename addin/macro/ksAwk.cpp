/*
 * Implements the ksAwk record splitter. Setting the record or the separator re-splits the record
 * into fields_ at once, so f and NF always read fields that match the current record and
 * separator. classInfo exposes f, FS, L, NF and Text to macros, with Text as the default member;
 * Text and L read and write the same record.
 */
#include "addin/macro/ksAwk.h"

#include "automation/error.h"

using automation::Args;
using automation::Variant;

// Finds whole matches of separator from left to right and keeps only the non-empty pieces between
// them. For example, "a==b" with "=" gives "a" and "b", and a leading or trailing separator adds
// no field. Callers keep separator non-empty; setFS refuses an empty one.
std::vector<std::string> splitFields(const std::string& text, const std::string& separator) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t p = text.find(separator, start);
        const std::size_t end = p == std::string::npos ? text.size() : p;
        if (end > start) fields.push_back(text.substr(start, end - start));
        if (p == std::string::npos) break;
        start = p + separator.size();
    }
    return fields;
}

std::string ksAwk::f(int32_t index) const {
    if (index == 0) return record_;
    // Field i is read from fields_[i-1]. A negative index or one above NF gives "" rather than
    // failing.
    if (index < 0 || index > NF()) return {};
    return fields_[static_cast<std::size_t>(index - 1)];
}

void ksAwk::setFS(const std::string& separator) {
    // Leaves both the old separator and the old fields untouched.
    if (separator.empty()) return;
    separator_ = separator;
    split();
}

void ksAwk::setL(const std::string& record) {
    record_ = record;
    split();
}

void ksAwk::split() { fields_ = splitFields(record_, separator_); }

const automation::ClassInfo& ksAwk::classInfo() const {
    using T = ksAwk;
    // Built once, on the first call, and then shared by every ksAwk instance.
    static const automation::ClassInfo info =
        automation::ClassBuilder<T>("ksAwk")
            .indexedProperty("f", [](T& o, Args& a) { return Variant(o.f(a.get(0).toInteger())); })
            .property(
                "FS", [](T& o) { return Variant(o.FS()); }, [](T& o, const Variant& v) { o.setFS(v.toString()); })
            .property(
                "L", [](T& o) { return Variant(o.L()); }, [](T& o, const Variant& v) { o.setL(v.toString()); })
            .property("NF", [](T& o) { return Variant(o.NF()); })
            .property(
                "Text", [](T& o) { return Variant(o.Text()); }, [](T& o, const Variant& v) { o.setText(v.toString()); })
            .defaultMember("Text")
            .build();
    return info;
}
