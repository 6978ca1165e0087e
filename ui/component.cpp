#include "ui/component.h"

#include <algorithm>

namespace ui {

Component::~Component() {
    // A watcher may stop watching (or watch something else) from its Notification: take the
    // list as it stands and check each entry again before telling it.
    while (!watchers_.empty()) {
        Component* watcher = watchers_.back();
        watchers_.pop_back();
        Erase(watcher->watched_, this);
        watcher->Notification(this);
    }
    for (Component* other : watched_) Erase(other->watchers_, this);
}

void Component::FreeNotification(Component* watcher) {
    if (!watcher || watcher == this) return;
    if (std::find(watchers_.begin(), watchers_.end(), watcher) != watchers_.end()) return;
    watchers_.push_back(watcher);
    watcher->watched_.push_back(this);
}

void Component::RemoveFreeNotification(Component* watcher) {
    if (!watcher) return;
    Erase(watchers_, watcher);
    Erase(watcher->watched_, this);
}

void Component::Erase(std::vector<Component*>& list, Component* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace ui
