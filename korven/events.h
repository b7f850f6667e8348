#pragma once
// Event sources and the add-in's bindings to them (the WithEvents variables).
//
// Delivery rule: an event reaches the sinks bound when it starts, in the order they were bound;
// a sink bound during a delivery gets the next events only; a sink unbound during a delivery gets
// nothing more.
#include "korven/ref.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace korven {

template <class Sink> class IEventSource : public virtual IUnknown {
public:
    // Returns a cookie for unadvise.
    virtual uint64_t advise(Sink *sink) = 0;
    virtual void unadvise(uint64_t cookie) = 0;
};

// The host side of an event source: keeps the bound sinks and delivers events by the rule above.
template <class Sink> class EventSinks {
public:
    uint64_t advise(Sink *sink) {
        auto entry = std::make_shared<Entry>(Entry{++lastCookie_, sink, true});
        entries_.push_back(entry);
        return entry->cookie;
    }

    void unadvise(uint64_t cookie) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->cookie == cookie) {
                (*it)->bound = false;
                entries_.erase(it);
                return;
            }
        }
    }

    std::size_t count() const { return entries_.size(); }

    // Calls deliver(sink) for every sink bound now and still bound when its turn comes.
    template <class F> void raise(F &&deliver) {
        auto snapshot = entries_;
        for (auto &entry : snapshot) {
            if (entry->bound)
                deliver(*entry->sink);
        }
    }

private:
    struct Entry {
        uint64_t cookie;
        Sink *sink;
        bool bound;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    uint64_t lastCookie_ = 0;
};

// A binding of one sink to one source object; assigning a new source unbinds from the old one,
// and releasing the binding unbinds. The source object is held while bound.
template <class Source, class Sink> class EventBinding {
public:
    explicit EventBinding(Sink *sink) : sink_(sink) {}
    EventBinding(const EventBinding &) = delete;
    EventBinding &operator=(const EventBinding &) = delete;
    ~EventBinding() { reset(); }

    // Binds to source (null releases); a failing advise leaves the binding empty and propagates.
    void bind(Ref<Source> source) {
        reset();
        if (!source)
            return;
        IEventSource<Sink> &events = *source;
        cookie_ = events.advise(sink_);
        source_ = std::move(source);
    }

    void reset() noexcept {
        if (!source_)
            return;
        auto old = std::move(source_);
        source_.reset();
        try {
            static_cast<IEventSource<Sink> &>(*old).unadvise(cookie_);
        } catch (...) {
            // The source may already be gone with its host; nothing is left to unbind.
        }
    }

    const Ref<Source> &get() const { return source_; }
    Source *operator->() const { return source_.get(); }
    explicit operator bool() const { return static_cast<bool>(source_); }

private:
    Sink *sink_;
    Ref<Source> source_;
    uint64_t cookie_ = 0;
};

} // namespace korven
