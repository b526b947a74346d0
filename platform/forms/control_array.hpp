// Control arrays: elements share a name and are told apart by Index. Elements made with the
// form are design-time elements; Load adds an element at run time as a copy of the lowest
// element (every property but Visible, which starts False, and Index); only those can be
// unloaded again, and unloading the form removes them. Handlers set through Handle reach
// every element, present and future, with the element's Index first.
#pragma once

#include "platform/forms/visual.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace forms {

class ControlArrayBase {
  public:
    virtual ~ControlArrayBase();
    ControlArrayBase(const ControlArrayBase&) = delete;
    ControlArrayBase& operator=(const ControlArrayBase&) = delete;

    const std::string& Name() const { return name_; }
    virtual int LBound() const = 0;
    virtual int UBound() const = 0;
    virtual int Count() const = 0;
    virtual bool Exists(int index) const = 0;
    // Removes the elements loaded at run time (their form unloads).
    virtual void UnloadRunTimeElements() = 0;

  protected:
    ControlArrayBase(Container& container, std::string name);
    static void BindElement(Control& element, ControlArrayBase* array) { element.array_ = array; }
    // Copies the properties an element loaded at run time takes from the first element.
    static void CopyDesignProperties(const Control& from, Control& to);
    [[noreturn]] static void RaiseMissing(int index);
    [[noreturn]] static void RaiseAlreadyLoaded();
    [[noreturn]] static void RaiseDesignTimeUnload();
    [[noreturn]] static void RaiseNoElement();

    Container& container_;
    std::string name_;
};

template <class T> class ControlArray : public ControlArrayBase {
    static_assert(std::is_base_of_v<Control, T>, "control arrays hold controls");

  public:
    ControlArray(Container& container, std::string name) : ControlArrayBase(container, std::move(name)) {}
    ~ControlArray() override {
        // Later elements go first, as they were made last.
        while (!elements_.empty())
            elements_.erase(std::prev(elements_.end()));
    }

    // A design-time element (made with the form).
    T& Add(int index) {
        if (elements_.count(index)) RaiseAlreadyLoaded();
        return Make(container_, index, true, true);
    }

    // A run-time element: a copy of the lowest element, invisible.
    T& Load(int index) {
        if (elements_.empty()) RaiseNoElement();
        if (elements_.count(index)) RaiseAlreadyLoaded();
        const T& first = *elements_.begin()->second.control;
        T& made = Make(first.GetContainer(), index, false, false);
        CopyDesignProperties(first, made);
        made.SetVisible(false);
        made.ZOrder(0);
        // Handlers come after the copy: loading an element raises none of its events.
        for (auto& install : installers_)
            install(made);
        return made;
    }

    void Unload(int index) {
        auto it = elements_.find(index);
        if (it == elements_.end()) RaiseMissing(index);
        if (it->second.designTime) RaiseDesignTimeUnload();
        elements_.erase(it);
    }

    T& operator()(int index) const {
        auto it = elements_.find(index);
        if (it == elements_.end()) RaiseMissing(index);
        return *it->second.control;
    }
    T& operator[](int index) const { return (*this)(index); }

    int LBound() const override { return elements_.empty() ? 0 : elements_.begin()->first; }
    int UBound() const override { return elements_.empty() ? -1 : std::prev(elements_.end())->first; }
    int Count() const override { return static_cast<int>(elements_.size()); }
    bool Exists(int index) const override { return elements_.count(index) != 0; }

    // The elements in index order.
    std::vector<T*> Elements() const {
        std::vector<T*> out;
        for (const auto& [i, e] : elements_)
            out.push_back(e.control.get());
        return out;
    }

    // Sets an event of every element: `handler(index, arguments...)`.
    template <class B, class... A, class F> void Handle(std::function<void(A...)> B::*event, F handler) {
        static_assert(std::is_base_of_v<B, T>, "the event belongs to the element's class");
        auto install = [event, handler](T& element) {
            const int index = element.Index();
            element.*event = [handler, index](A... args) { handler(index, std::forward<A>(args)...); };
        };
        installers_.push_back(install);
        for (auto& [i, e] : elements_)
            install(*e.control);
    }

    void UnloadRunTimeElements() override {
        for (auto it = elements_.begin(); it != elements_.end();)
            it = it->second.designTime ? std::next(it) : elements_.erase(it);
    }

  private:
    struct Element {
        std::unique_ptr<T> control;
        bool designTime = true;
    };

    T& Make(Container& container, int index, bool designTime, bool installHandlers) {
        auto control = std::make_unique<T>(container, name_, index);
        T& ref = *control;
        BindElement(ref, this);
        elements_[index] = Element{std::move(control), designTime};
        if (installHandlers)
            for (auto& install : installers_)
                install(ref);
        return ref;
    }

    std::map<int, Element> elements_;
    std::vector<std::function<void(T&)>> installers_;
};

} // namespace forms
