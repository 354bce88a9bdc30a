// The members of the out-of-process editor, in interface order, for both
// sides: the add-in's object forwards each to the program, whose own object
// answers them. T offers them as C++ methods of the same names.
#pragma once

#include <string>

#include "automation/object.h"

namespace macroserver {

template <class T>
automation::ClassBuilder<T> editorMembers(std::string className) {
    using automation::Args;
    using automation::Variant;
    automation::ClassBuilder<T> b(std::move(className));
    b.method("Quit",
             [](T& o, Args&) {
                 o.Quit();
                 return Variant();
             })
        .method("AddExtension",
                [](T& o, Args& a) {
                    o.AddExtension(a.get(0).toString(), a.get(1).toObject());
                    return Variant();
                })
        .method("RemoveExtension",
                [](T& o, Args& a) {
                    o.RemoveExtension(a.get(0).toString());
                    return Variant();
                })
        .method("RunFile",
                [](T& o, Args& a) {
                    o.RunFile(a.get(0).toString());
                    return Variant();
                })
        .method("Activate",
                [](T& o, Args&) {
                    o.Activate();
                    return Variant();
                })
        .property("CanActivate", [](T& o) { return Variant(o.CanActivate()); })
        .method("ClearError",
                [](T& o, Args&) {
                    o.ClearError();
                    return Variant();
                })
        .method("EditFile",
                [](T& o, Args& a) {
                    o.EditFile(a.get(0).toString());
                    return Variant();
                })
        .property("Busy", [](T& o) { return Variant(o.Busy()); })
        .method("Show",
                [](T& o, Args&) {
                    o.Show();
                    return Variant();
                })
        // Members past the ones the interface began with.
        .method("Stop",
                [](T& o, Args&) {
                    o.Stop();
                    return Variant();
                })
        .method("KeepClearOf", [](T& o, Args& a) {
            o.KeepClearOf(a.get(0).toLong(), a.get(1).toLong(), a.get(2).toLong(), a.get(3).toLong());
            return Variant();
        });
    return b;
}

}  // namespace macroserver
