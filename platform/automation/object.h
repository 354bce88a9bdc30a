// Objects with named members. Each class describes itself once in a
// ClassInfo: its exact class name, its members in interface order (the order
// macros and type-library browsers see), its default member and whether it
// enumerates. Calls by name are case-insensitive and go through invoke();
// C++ callers use the classes' own methods directly.
//
//   const ClassInfo& ksFoo::classInfo() const {
//       static const ClassInfo info = ClassBuilder<ksFoo>("ksFoo")
//           .property("Name", &ksFoo::Name, &ksFoo::setName)
//           .property("Count", &ksFoo::Count)            // read-only
//           .field("Tag", &ksFoo::tag)                     // read/write data member
//           .method("Run", &ksFoo::Run)                    // arguments by parameter type
//           .method("Stop", [](ksFoo& o, Args& a) { o.Stop(a.opt(0, Variant(false)).toBool()); return Variant(); })
//           .defaultMember("Name")
//           .build();
//       return info;
//   }
//
// A member given by pointer is converted by its C++ type: a parameter of
// type std::string, bool, int16_t (Integer), int32_t (Long), an enumeration
// (as Long), Variant, ObjectPtr or shared_ptr<Class> (error 91 for Nothing,
// 13 for another class) is read from the argument at its position (449 when
// it is missing), left to right; a result of those types becomes the
// Variant of that type, a shared_ptr the object, a weak_ptr the object while
// it lives (else Nothing). A lambda serves a member that does more.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "automation/error.h"
#include "automation/variant.h"

namespace automation {

// How a member is reached: read (property get or function call), Let
// (assignment of a value), Set (assignment of an object). Method and Get
// reach the same members, as in Basic a function may be read like a property
// and a property called like a function. For Let and Set through invoke(),
// the assigned value is the last argument, after any index arguments.
enum class CallKind { Method, Get, Let, Set };

// The arguments of one call. Arguments are held by value; a callee that
// takes an argument by reference writes to it and the caller reads it back
// from the same Args after the call. A position past the end, or a Missing
// value, is an omitted optional argument.
class Args {
public:
    Args() = default;
    Args(std::initializer_list<Variant> values) : values_(values) {}
    explicit Args(std::vector<Variant> values) : values_(std::move(values)) {}

    std::size_t size() const { return values_.size(); }
    bool has(std::size_t i) const { return i < values_.size() && !values_[i].isMissing(); }
    // Raises error 449 ("Argument not optional") when not present.
    const Variant& get(std::size_t i) const;
    Variant& ref(std::size_t i);  // by-reference access; raises 449 when absent
    Variant opt(std::size_t i, Variant fallback) const {
        if (has(i)) return values_[i];
        return fallback;
    }
    std::vector<Variant>& values() { return values_; }
    const std::vector<Variant>& values() const { return values_; }
    void push(Variant v) { values_.push_back(std::move(v)); }

private:
    std::vector<Variant> values_;
};

class Object;

// Iterates an object's items for Basic's For Each.
class Enumerator {
public:
    virtual ~Enumerator() = default;
    // Next item, or false at the end.
    virtual bool next(Variant& item) = 0;
};

using MethodFn = std::function<Variant(Object&, Args&)>;
using GetterFn = std::function<Variant(Object&, Args&)>;
using SetterFn = std::function<void(Object&, Args&, const Variant&)>;

struct MemberInfo {
    std::string name;
    MethodFn method;                  // set for methods
    GetterFn get;                     // property get (may take index arguments)
    SetterFn let;                     // property let
    SetterFn set;                     // property set (object assignment)
    std::vector<std::string> params;  // argument names, for calls with name:= arguments
    bool byValue = false;             // takes every argument by value: a caller has nothing to read back
};

class ClassInfo {
public:
    std::string className;
    std::vector<MemberInfo> members;                                // interface order
    std::string defaultMember;                                      // "" when none
    std::function<std::unique_ptr<Enumerator>(Object&)> enumerate;  // empty when not enumerable
    std::vector<std::string> events;                                // the events the class raises, in interface order

    // Case-insensitive lookup; nullptr when there is no such member.
    const MemberInfo* find(std::string_view name) const;
    // Names in interface order.
    std::vector<std::string> memberNames() const;

private:
    // Built by ClassBuilder::build(); rebuilt on lookup if members changed
    // size since (a ClassInfo filled by hand).
    void buildIndex() const;
    mutable std::map<std::string, std::size_t> index_;  // case-folded name -> first position
    mutable std::size_t indexedCount_ = 0;
    template <class T>
    friend class ClassBuilder;
};

class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;
    virtual const ClassInfo& classInfo() const = 0;

    const std::string& className() const { return classInfo().className; }

    // Whether Basic copies the object whenever it copies a value holding
    // it, as it does a record, rather than sharing it as a reference.
    virtual bool copiedAsValue() const { return false; }

    // Call by name. An empty name calls the default member. Raises 438 when
    // the member does not exist or does not support `kind`, 91 is the
    // caller's business (a null object never gets here). A Let on a member
    // with no Let of its own goes to the default member of the object the
    // member returns.
    Variant invoke(std::string_view name, CallKind kind, Args& args);
    Variant get(std::string_view name) {
        Args a;
        return invoke(name, CallKind::Get, a);
    }
    Variant call(std::string_view name, Args args = {}) { return invoke(name, CallKind::Method, args); }
    void let(std::string_view name, const Variant& value);
    void setObject(std::string_view name, const Variant& value);

    // For Each; raises 438 when the class does not enumerate.
    std::unique_ptr<Enumerator> newEnum();

    // Events: a handler gets the event's arguments and may change those the
    // event passes by reference; the raiser reads them back from the Args.
    using EventHandler = std::function<void(Args&)>;
    // Returns a token for disconnect().
    int connectEvent(std::string_view eventName, EventHandler handler);
    void disconnect(int token);

protected:
    // Calls every handler connected to eventName, in connection order.
    void raiseEvent(std::string_view eventName, Args& args);

private:
    struct Connection {
        int token;
        std::string eventUpper;
        EventHandler handler;
    };
    std::vector<Connection> connections_;
    int nextToken_ = 1;
};

// Call-by-name on a Variant that should hold an object: raises 91 for
// Nothing, 13 for a non-object.
Variant invoke(const Variant& target, std::string_view name, CallKind kind, Args& args);
Variant callByName(const ObjectPtr& target, std::string_view name, CallKind kind, Args& args);

// Index arguments given to a property that takes none apply to what it
// returned, as in Basic: an array is indexed, an object's default member is
// called with them. No arguments gives the value back as it is.
Variant applyIndex(const Variant& value, Args& args);
// Raises 450 when a property that takes no index is assigned with some.
void requireNoIndex(const Args& args);

// The object argument as a class of the model; raises 13 for another kind
// of value or object, 91 for Nothing.
template <class T>
std::shared_ptr<T> argAs(const Variant& v) {
    ObjectPtr o = v.toObject();
    if (!o) raise(91);
    auto t = std::dynamic_pointer_cast<T>(o);
    if (!t) raise(13);
    return t;
}

// The conversions of a member given by pointer to ClassBuilder.
namespace member {

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsWeakPtr : std::false_type {};
template <class T>
struct IsWeakPtr<std::weak_ptr<T>> : std::true_type {};

// A member's result as a Variant: an enumeration as Long, a class as the
// object (a weak reference as the object while it lives, else Nothing).
template <class R>
Variant result(R&& r) {
    using V = std::remove_cvref_t<R>;
    if constexpr (std::is_enum_v<V>)
        return Variant(static_cast<int32_t>(r));
    else if constexpr (IsSharedPtr<V>::value)
        return Variant(ObjectPtr(std::forward<R>(r)));
    else if constexpr (IsWeakPtr<V>::value)
        return Variant(ObjectPtr(r.lock()));
    else
        return Variant(std::forward<R>(r));
}

// An argument as the parameter type P (without reference or const).
template <class P>
P argument(const Variant& v) {
    if constexpr (std::is_same_v<P, Variant>)
        return v;
    else if constexpr (std::is_same_v<P, std::string>)
        return v.toString();
    else if constexpr (std::is_same_v<P, bool>)
        return v.toBool();
    else if constexpr (std::is_same_v<P, int16_t>)
        return v.toInteger();
    else if constexpr (std::is_same_v<P, int32_t>)
        return v.toLong();
    else if constexpr (std::is_enum_v<P>)
        return static_cast<P>(v.toLong());
    else if constexpr (std::is_same_v<P, ObjectPtr>)
        return v.toObject();
    else if constexpr (IsSharedPtr<P>::value)
        return argAs<typename P::element_type>(v);
    else
        static_assert(!sizeof(P), "no conversion from Variant to this parameter type");
}

// An object assigned with Set: Nothing clears, anything else must be an
// object of the class.
template <class P>
P assignedObject(const Variant& v) {
    if constexpr (std::is_same_v<P, ObjectPtr>)
        return v.toObject();
    else
        return v.isNothing() ? nullptr : argAs<typename P::element_type>(v);
}

// What holds an argument for a parameter of type P: the type itself
// without reference or const, text for a std::string_view.
template <class P>
using Stored =
    std::conditional_t<std::is_same_v<std::remove_cvref_t<P>, std::string_view>, std::string, std::remove_cvref_t<P>>;

// The result type and what holds each parameter of a member function or
// function.
template <class F>
struct Signature;
template <class C, class R, class... P>
struct Signature<R (C::*)(P...)> {
    using Result = R;
    using Params = std::tuple<Stored<P>...>;
    static constexpr bool onObject = true;
};
template <class C, class R, class... P>
struct Signature<R (C::*)(P...) const> : Signature<R (C::*)(P...)> {};
template <class R, class... P>
struct Signature<R (*)(P...)> {
    using Result = R;
    using Params = std::tuple<Stored<P>...>;
    static constexpr bool onObject = false;
};

template <class C, class R, class... P>
struct Signature<R (C::*)(P...) noexcept> : Signature<R (C::*)(P...)> {};
template <class C, class R, class... P>
struct Signature<R (C::*)(P...) const noexcept> : Signature<R (C::*)(P...)> {};
template <class R, class... P>
struct Signature<R (*)(P...) noexcept> : Signature<R (*)(P...)> {};

// A member function or function; what reads a property (a member function
// or a data member); what writes one (a member function).
template <class F>
concept Function = requires {
    typename Signature<F>::Result;
};
template <class G>
concept Getter = std::is_member_pointer_v<G>;
template <class S>
concept Setter = std::is_member_function_pointer_v<S>;

// Calls f on t (a function: without it) with the arguments converted by its
// parameter types, read left to right; a void function gives Empty.
template <class T, class F, std::size_t... I>
Variant call(T& t, F f, Args& a, std::index_sequence<I...>) {
    using Params = typename Signature<F>::Params;
    Params values{argument<std::tuple_element_t<I, Params>>(a.get(I))...};
    auto invoke = [&](auto&... v) -> decltype(auto) {
        if constexpr (Signature<F>::onObject)
            return std::invoke(f, t, v...);
        else
            return f(v...);
    };
    if constexpr (std::is_void_v<typename Signature<F>::Result>) {
        std::apply(invoke, values);
        return Variant();
    } else {
        return result(std::apply(invoke, values));
    }
}

template <class T, class F>
Variant call(T& t, F f, Args& a) {
    return call(t, f, a, std::make_index_sequence<std::tuple_size_v<typename Signature<F>::Params>>());
}

// The one parameter of a setter.
template <class S>
using SetterParam = std::tuple_element_t<0, typename Signature<S>::Params>;

}  // namespace member

// Typed builder for ClassInfo. T is the concrete class; lambdas receive T&.
template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(std::string className) { info_.className = std::move(className); }

    // Read-only property without index arguments.
    ClassBuilder& property(std::string name, std::function<Variant(T&)> getter) {
        MemberInfo m;
        m.name = std::move(name);
        m.get = [g = std::move(getter)](Object& o, Args& a) { return applyIndex(g(static_cast<T&>(o)), a); };
        info_.members.push_back(std::move(m));
        return *this;
    }
    // Read/write property (Let) without index arguments.
    ClassBuilder& property(std::string name, std::function<Variant(T&)> getter,
                           std::function<void(T&, const Variant&)> setter) {
        MemberInfo m;
        m.name = std::move(name);
        m.get = [g = std::move(getter)](Object& o, Args& a) { return applyIndex(g(static_cast<T&>(o)), a); };
        m.let = [s = std::move(setter)](Object& o, Args& a, const Variant& v) {
            requireNoIndex(a);
            s(static_cast<T&>(o), v);
        };
        info_.members.push_back(std::move(m));
        return *this;
    }
    // Read/write object property (Set).
    ClassBuilder& objectProperty(std::string name, std::function<Variant(T&)> getter,
                                 std::function<void(T&, const Variant&)> setter) {
        MemberInfo m;
        m.name = std::move(name);
        m.get = [g = std::move(getter)](Object& o, Args& a) { return applyIndex(g(static_cast<T&>(o)), a); };
        if (setter)
            m.set = [s = std::move(setter)](Object& o, Args& a, const Variant& v) {
                requireNoIndex(a);
                s(static_cast<T&>(o), v);
            };
        info_.members.push_back(std::move(m));
        return *this;
    }
    // Property with index arguments or by-reference needs: full control.
    ClassBuilder& indexedProperty(std::string name, std::function<Variant(T&, Args&)> getter,
                                  std::function<void(T&, Args&, const Variant&)> letter = {},
                                  std::function<void(T&, Args&, const Variant&)> setter = {}) {
        MemberInfo m;
        m.name = std::move(name);
        m.get = [g = std::move(getter)](Object& o, Args& a) { return g(static_cast<T&>(o), a); };
        if (letter)
            m.let = [s = std::move(letter)](Object& o, Args& a, const Variant& v) { s(static_cast<T&>(o), a, v); };
        if (setter)
            m.set = [s = std::move(setter)](Object& o, Args& a, const Variant& v) { s(static_cast<T&>(o), a, v); };
        info_.members.push_back(std::move(m));
        return *this;
    }
    // Read-only property: a member function taking nothing, or a data member.
    template <member::Getter G>
    ClassBuilder& property(std::string name, G getter) {
        return property(std::move(name), reader(getter));
    }
    // Read/write property (Let): a getter as above and a setter member
    // function taking the value.
    template <member::Getter G, member::Setter S>
    ClassBuilder& property(std::string name, G getter, S setter) {
        return property(std::move(name), reader(getter),
                        std::function<void(T&, const Variant&)>([setter](T& t, const Variant& v) {
                            std::invoke(setter, t, member::argument<member::SetterParam<S>>(v));
                        }));
    }
    // Read/write property (Let) held in a data member.
    template <class F, class C>
    ClassBuilder& field(std::string name, F C::*data) {
        return property(std::move(name), reader(data),
                        std::function<void(T&, const Variant&)>(
                            [data](T& t, const Variant& v) { t.*data = member::argument<F>(v); }));
    }
    // Read/write object property (Set): a getter as above and a setter
    // member function taking the object (Nothing clears it).
    template <member::Getter G, member::Setter S>
    ClassBuilder& objectProperty(std::string name, G getter, S setter) {
        return objectProperty(std::move(name), reader(getter),
                              std::function<void(T&, const Variant&)>([setter](T& t, const Variant& v) {
                                  std::invoke(setter, t, member::assignedObject<member::SetterParam<S>>(v));
                              }));
    }
    // Property with index arguments: a member function taking them,
    // converted by its parameter types as a method's.
    template <member::Function G>
    ClassBuilder& indexedProperty(std::string name, G getter) {
        return indexedProperty(std::move(name), std::function<Variant(T&, Args&)>(
                                                    [getter](T& t, Args& a) { return member::call(t, getter, a); }));
    }
    // Method: a member function, or a function that needs no object, called
    // with the arguments converted by its parameter types; a void one gives Empty.
    template <member::Function F>
    ClassBuilder& method(std::string name, F fn) {
        return method(std::move(name),
                      std::function<Variant(T&, Args&)>([fn](T& t, Args& a) { return member::call(t, fn, a); }));
    }
    ClassBuilder& method(std::string name, std::function<Variant(T&, Args&)> fn) {
        MemberInfo m;
        m.name = std::move(name);
        m.method = [f = std::move(fn)](Object& o, Args& a) { return f(static_cast<T&>(o), a); };
        info_.members.push_back(std::move(m));
        return *this;
    }
    // Names of the last member's arguments in order, so that callers may
    // pass them by name ("Item:=", "Key:=").
    ClassBuilder& params(std::vector<std::string> names) {
        if (!info_.members.empty()) info_.members.back().params = std::move(names);
        return *this;
    }
    // The member added last takes every argument by value.
    ClassBuilder& byValue() {
        if (!info_.members.empty()) info_.members.back().byValue = true;
        return *this;
    }
    ClassBuilder& defaultMember(std::string name) {
        info_.defaultMember = std::move(name);
        return *this;
    }
    // An event of the class's event interface; its arguments are the
    // raiser's business (raiseEvent).
    ClassBuilder& event(std::string name) {
        info_.events.push_back(std::move(name));
        return *this;
    }
    ClassBuilder& enumerable(std::function<std::unique_ptr<Enumerator>(T&)> fn) {
        info_.enumerate = [f = std::move(fn)](Object& o) { return f(static_cast<T&>(o)); };
        return *this;
    }
    ClassInfo build() {
        info_.buildIndex();
        return std::move(info_);
    }

private:
    // Reads a property through a getter member function or a data member.
    template <member::Getter G>
    static std::function<Variant(T&)> reader(G getter) {
        return [getter](T& t) { return member::result(std::invoke(getter, t)); };
    }

    ClassInfo info_;
};

}  // namespace automation
