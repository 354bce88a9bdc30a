/*
 * Describes CVBHTool to the automation layer so its members are reached by name. Each property
 * pairs a getter lambda with a setter lambda that converts the incoming Variant to the field's
 * type. The AccessOptions flags, AppName and Location go through the class's accessors, and
 * Picture goes through a type check.
 */
#include "common/vbhtoolset/CVBHTool.h"

#include "automation/error.h"

namespace {

using automation::Variant;

// Automation error number raised by pictureFrom when the assigned object is not a ToolPicture.
constexpr int32_t kTypeMismatch = 13;

// An empty object clears the picture; any other object must be a ToolPicture, else the assignment
// raises kTypeMismatch with "CVBHTool" as its source.
ToolPicturePtr pictureFrom(const Variant& v) {
    automation::ObjectPtr object = v.toObject();
    if (!object) return nullptr;
    auto picture = std::dynamic_pointer_cast<ToolPicture>(object);
    if (!picture) automation::raise(kTypeMismatch, "CVBHTool");
    return picture;
}

}  // namespace

const automation::ClassInfo& CVBHTool::classInfo() const {
    using T = CVBHTool;
    // Built once, on the first call, and shared by every CVBHTool; the lambdas take the instance,
    // so the table holds no per-object state. UseHotKey and EnableVBEvents have getters only: to
    // change them a caller sets AccessOptions, whose bits the IntoolBar, InList and
    // RunOutOfProcess setters also change one at a time. Setting Location writes both FileName and
    // AppName32, while reading it prefers FileName. The 16-bit fields take toInteger, and VBEvents
    // takes toLong.
    static const automation::ClassInfo info =
        automation::ClassBuilder<T>("CVBHTool")
            .property(
                "Enabled", [](T& t) { return Variant(t.Enabled); },
                [](T& t, const Variant& v) { t.Enabled = v.toBool(); })
            .property(
                "FileName", [](T& t) { return Variant(t.FileName); },
                [](T& t, const Variant& v) { t.FileName = v.toString(); })
            .objectProperty(
                "Picture", [](T& t) { return Variant(automation::ObjectPtr(t.Picture)); },
                [](T& t, const Variant& v) { t.Picture = pictureFrom(v); })
            .property(
                "ToolType", [](T& t) { return Variant(t.ToolType); },
                [](T& t, const Variant& v) { t.ToolType = v.toInteger(); })
            .property(
                "AccessOptions", [](T& t) { return Variant(t.AccessOptions); },
                [](T& t, const Variant& v) { t.AccessOptions = v.toInteger(); })
            .property(
                "Description", [](T& t) { return Variant(t.Description); },
                [](T& t, const Variant& v) { t.Description = v.toString(); })
            .property(
                "Hotkey", [](T& t) { return Variant(t.Hotkey); },
                [](T& t, const Variant& v) { t.Hotkey = v.toString(); })
            .property(
                "AppName16", [](T& t) { return Variant(t.AppName16); },
                [](T& t, const Variant& v) { t.AppName16 = v.toString(); })
            .property(
                "AppName32", [](T& t) { return Variant(t.AppName32); },
                [](T& t, const Variant& v) { t.AppName32 = v.toString(); })
            .property(
                "VBEvents", [](T& t) { return Variant(t.VBEvents); },
                [](T& t, const Variant& v) { t.VBEvents = v.toLong(); })
            .property(
                "CommandLine", [](T& t) { return Variant(t.CommandLine); },
                [](T& t, const Variant& v) { t.CommandLine = v.toString(); })
            .property(
                "HelpString", [](T& t) { return Variant(t.HelpString); },
                [](T& t, const Variant& v) { t.HelpString = v.toString(); })
            .property(
                "HelpId", [](T& t) { return Variant(t.HelpId); },
                [](T& t, const Variant& v) { t.HelpId = v.toInteger(); })
            .property(
                "IntoolBar", [](T& t) { return Variant(t.IntoolBar()); },
                [](T& t, const Variant& v) { t.setIntoolBar(v.toBool()); })
            .property(
                "InList", [](T& t) { return Variant(t.InList()); },
                [](T& t, const Variant& v) { t.setInList(v.toBool()); })
            .property("UseHotKey", [](T& t) { return Variant(t.UseHotKey()); })
            .property("EnableVBEvents", [](T& t) { return Variant(t.EnableVBEvents()); })
            .property(
                "AppName", [](T& t) { return Variant(t.AppName()); },
                [](T& t, const Variant& v) { t.setAppName(v.toString()); })
            .property(
                "Location", [](T& t) { return Variant(t.Location()); },
                [](T& t, const Variant& v) { t.setLocation(v.toString()); })
            .property(
                "RunOutOfProcess", [](T& t) { return Variant(t.RunOutOfProcess()); },
                [](T& t, const Variant& v) { t.setRunOutOfProcess(v.toBool()); })
            .build();
    return info;
}
