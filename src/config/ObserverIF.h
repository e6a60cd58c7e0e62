// The observer pair of the in-house interface library: an observable tells
// its observers that something they watch changed.
#pragma once

namespace Orbelin {
namespace Interface {

class ObserverIF {
public:
    virtual ~ObserverIF() = default;
    virtual void update() = 0;
};

class ObservableIF {
public:
    virtual ~ObservableIF() = default;
    virtual void addObserver(ObserverIF* observer) = 0;
    virtual void deleteObservers() = 0;
    virtual void notifyObservers() = 0;
};

}  // namespace Interface
}  // namespace Orbelin
