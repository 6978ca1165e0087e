#pragma once
// Free notification between objects that refer to each other without owning:
// a component tells every component that asked for it when it is destroyed, so none of them
// keeps a dangling reference (a console and its image list, a tray icon and its menu).
#include <vector>

namespace ui {

class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Asks that `watcher` is told through its Notification when this component is destroyed.
    void FreeNotification(Component* watcher);
    void RemoveFreeNotification(Component* watcher);

protected:
    // `component`, which this one watches, is being destroyed.
    virtual void Notification(Component* component) { (void)component; }

private:
    static void Erase(std::vector<Component*>& list, Component* item);

    std::vector<Component*> watchers_;  // told when this one goes
    std::vector<Component*> watched_;   // this one is told when they go
};

}  // namespace ui
