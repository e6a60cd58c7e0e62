// Change notification between objects: a subject implements ObservableIF and
// calls update() on each registered observer, in the order they were added.
// No lock: notification runs on the thread that changed the subject.
#pragma once

namespace Orbelin {
namespace Interface {

class ObserverIF {
public:
    ObserverIF() = default;
    // Destroying an observer does not take it off a subject's list.
    virtual ~ObserverIF();

    // The subject changed; the observer reads what it needs from it.
    virtual void update() = 0;
};

class ObservableIF {
public:
    ObservableIF() = default;
    virtual ~ObservableIF();

    virtual void addObserver(ObserverIF* observer) = 0;
    virtual void deleteObservers() = 0;
    virtual void notifyObservers() = 0;
};

}  // namespace Interface
}  // namespace Orbelin
