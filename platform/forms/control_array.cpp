/*
 * Ties a control array to its container's parent form, registering it on construction and
 * unregistering it on destruction, and holds the parts that need no element type: the property
 * copy and the run-time errors.
 */
#include "platform/forms/control_array.hpp"

#include "platform/forms/form.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace forms {

ControlArrayBase::ControlArrayBase(Container& container, std::string name)
    : container_(container), name_(std::move(name)) {
    container_.AsVisual().ParentForm().RegisterArray(this);
}

ControlArrayBase::~ControlArrayBase() {
    container_.AsVisual().ParentForm().UnregisterArray(this);
}

void ControlArrayBase::CopyDesignProperties(const Control& from, Control& to) {
    for (const PropertyDef& d : from.Properties().All()) {
        // A null setter marks a read-only property. The rest are set in list order, so a setter
        // sees the values copied before it.
        if (!d.copiedOnLoad || !d.set) continue;
        d.set(to, d.get(from));
    }
}

void ControlArrayBase::RaiseMissing(int index) {
    vb::Raise(340, "Control array element '" + std::to_string(index) + "' doesn't exist");
}

void ControlArrayBase::RaiseAlreadyLoaded() {
    vb::Raise(360, "Object already loaded");
}

void ControlArrayBase::RaiseDesignTimeUnload() {
    vb::Raise(362, "Can't unload controls created at design time");
}

void ControlArrayBase::RaiseNoElement() {
    vb::Raise(340, "Control array element '0' doesn't exist");
}

} // namespace forms
