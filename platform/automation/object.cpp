/*
 * Runs the name-based calls that ClassInfo describes. Args gives checked access to positional
 * arguments, ClassInfo finds members case-insensitively through an index it rebuilds when needed,
 * and Object::invoke dispatches a Method, Get, Let or Set to the member's functions. Object also
 * keeps event connections keyed by upper-cased name. The free functions check that a Variant holds
 * an object before dispatch, or apply extra index arguments to an array or object that a property
 * returned.
 */
#include "automation/object.h"

#include <algorithm>

#include "vbrt/textcase.h"
#include "automation/error.h"

namespace automation {

namespace {

// Basic run-time error numbers raised below; standardDescription supplies their text.
constexpr int32_t kSubscriptOutOfRange = 9;
constexpr int32_t kTypeMismatch = 13;
constexpr int32_t kObjectNotSet = 91;
constexpr int32_t kNotSupported = 438;
constexpr int32_t kArgumentNotOptional = 449;
constexpr int32_t kWrongArguments = 450;

}  // namespace

// An index past the end and a Missing value both count as absent.
const Variant& Args::get(std::size_t i) const {
    if (!has(i)) raise(kArgumentNotOptional);
    return values_[i];
}

Variant& Args::ref(std::size_t i) {
    if (!has(i)) raise(kArgumentNotOptional);
    return values_[i];
}

// emplace does not overwrite, so with two members spelled alike in any case, the earlier one wins.
// indexedCount_ records how many members the index covers.
void ClassInfo::buildIndex() const {
    index_.clear();
    for (std::size_t i = 0; i < members.size(); ++i) index_.emplace(vbrt::UCase(members[i].name), i);
    indexedCount_ = members.size();
}

const MemberInfo* ClassInfo::find(std::string_view name) const {
    // Only a change in the member count triggers a rebuild.
    if (indexedCount_ != members.size()) buildIndex();
    auto it = index_.find(vbrt::UCase(name));
    return it == index_.end() ? nullptr : &members[it->second];
}

std::vector<std::string> ClassInfo::memberNames() const {
    std::vector<std::string> names;
    names.reserve(members.size());
    for (const MemberInfo& m : members) names.push_back(m.name);
    return names;
}

Variant Object::invoke(std::string_view name, CallKind kind, Args& args) {
    const ClassInfo& info = classInfo();
    // An empty name means the default member; with no default member either, 438 is raised.
    std::string_view target = name.empty() ? std::string_view(info.defaultMember) : name;
    const MemberInfo* member = target.empty() ? nullptr : info.find(target);
    if (!member) raise(kNotSupported);

    // Method and Get each fall back on the other, so a function read as a property, or a property
    // called as a method, still resolves.
    if (kind == CallKind::Method || kind == CallKind::Get) {
        const auto& preferred = kind == CallKind::Method ? member->method : member->get;
        const auto& other = kind == CallKind::Method ? member->get : member->method;
        if (preferred) return preferred(*this, args);
        if (other) return other(*this, args);
        raise(kNotSupported);
    }

    const SetterFn& assign = kind == CallKind::Let ? member->let : member->set;
    // Only Let falls back on the getter; Set never does.
    const bool throughDefault = !assign && kind == CallKind::Let && member->get;
    if (!assign && !throughDefault) raise(kNotSupported);
    // The value is the last argument. For example, args {2, "x"} split into the index {2} and the
    // value "x".
    if (args.size() == 0) raise(kWrongArguments);
    std::vector<Variant>& all = args.values();
    Args index(std::vector<Variant>(all.begin(), all.end() - 1));
    if (throughDefault) {
        // A value assigned to a property that only returns an object goes
        // to that object's default member, as Basic does.
        Variant target = member->get(*this, index);
        // The getter's result must be an object, whose default member then receives the value.
        if (!target.isObject()) raise(kNotSupported);
        Args value{all.back()};
        callByName(target.toObject(), "", CallKind::Let, value);
    } else {
        assign(*this, index, all.back());
    }
    // Index values written by reference are moved back into their original positions in the
    // caller's Args; the value slot at the end stays as it was.
    std::move(index.values().begin(), index.values().end(), all.begin());
    return Variant();
}

void Object::let(std::string_view name, const Variant& value) {
    Args a{value};
    invoke(name, CallKind::Let, a);
}

void Object::setObject(std::string_view name, const Variant& value) {
    Args a{value};
    invoke(name, CallKind::Set, a);
}

std::unique_ptr<Enumerator> Object::newEnum() {
    const ClassInfo& info = classInfo();
    if (!info.enumerate) raise(kNotSupported);
    return info.enumerate(*this);
}

// Tokens count up from 1 for each object and are not reused. The name is stored upper-cased so
// that raiseEvent matches it in any case.
int Object::connectEvent(std::string_view eventName, EventHandler handler) {
    int token = nextToken_++;
    connections_.push_back(Connection{token, vbrt::UCase(eventName), std::move(handler)});
    return token;
}

void Object::disconnect(int token) {
    std::erase_if(connections_, [token](const Connection& c) { return c.token == token; });
}

void Object::raiseEvent(std::string_view eventName, Args& args) {
    // Handlers may connect or disconnect while the event runs: those
    // disconnected are not called, those connected wait for the next event.
    std::string event = vbrt::UCase(eventName);
    // The matching tokens are collected first, so handlers connected during the event are not in
    // the list.
    std::vector<int> tokens;
    for (const Connection& c : connections_)
        if (c.eventUpper == event) tokens.push_back(c.token);
    for (int token : tokens) {
        // Each token is looked up again before its call, so a handler that an earlier handler
        // disconnected is skipped.
        auto it = std::find_if(connections_.begin(), connections_.end(),
                               [token](const Connection& c) { return c.token == token; });
        if (it == connections_.end()) continue;
        // The handler is copied because a handler that connects or disconnects may reallocate or
        // shift connections_.
        EventHandler handler = it->handler;
        handler(args);
    }
}

Variant invoke(const Variant& target, std::string_view name, CallKind kind, Args& args) {
    if (!target.isObject()) raise(kTypeMismatch);
    return callByName(target.toObject(), name, kind, args);
}

Variant callByName(const ObjectPtr& target, std::string_view name, CallKind kind, Args& args) {
    if (!target) raise(kObjectNotSet);
    return target->invoke(name, kind, args);
}

Variant applyIndex(const Variant& value, Args& args) {
    if (args.size() == 0) return value;
    if (value.isArray()) {
        // An array takes exactly one index, read with toLong; more than one raises 9.
        if (args.size() != 1) raise(kSubscriptOutOfRange);
        return value.at(args.get(0).toLong());
    }
    // An object passes all the arguments to its default member as a Get; any other value given
    // arguments raises 450.
    if (value.isObject()) return callByName(value.toObject(), "", CallKind::Get, args);
    raise(kWrongArguments);
}

void requireNoIndex(const Args& args) {
    if (args.size() != 0) raise(kWrongArguments);
}

}  // namespace automation
