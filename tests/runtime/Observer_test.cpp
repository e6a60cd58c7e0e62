/*
 * Checks how a subject and its observers work together when called through the two interfaces
 * alone. Subject keeps raw pointers in the order they were added and calls update on each; a
 * Recorder answers by appending its id to a log that belongs to the test. The log therefore shows
 * who was told, in what order and how often.
 */
#include "runtime/Observer.h"

#include <gtest/gtest.h>

#include <vector>

namespace observer_test {

namespace {

using Orbelin::Interface::ObservableIF;
using Orbelin::Interface::ObserverIF;

class Subject : public ObservableIF {
public:
    void addObserver(ObserverIF* o) override { mObservers.push_back(o); }
    void deleteObservers() override { mObservers.clear(); }
    void notifyObservers() override {
        for (ObserverIF* o : mObservers) {
            o->update();
        }
    }

private:
    std::vector<ObserverIF*> mObservers;
};

class Recorder : public ObserverIF {
public:
    Recorder(int id, std::vector<int>& log) : mId(id), mLog(log) {}
    void update() override { mLog.push_back(mId); }

private:
    int mId;
    std::vector<int>& mLog;
};

TEST(ObserverTest, ObserversHearChangesInTheOrderOfRegistration) {
    std::vector<int> log;
    Recorder a(1, log), b(2, log), c(3, log);
    Subject subject;
    ObservableIF& observable = subject;
    observable.addObserver(&c);
    observable.addObserver(&a);
    observable.addObserver(&b);
    observable.addObserver(&a);  // a list, not a set
    observable.notifyObservers();
    EXPECT_EQ(log, (std::vector<int>{3, 1, 2, 1}));

    log.clear();
    observable.deleteObservers();
    observable.notifyObservers();
    EXPECT_TRUE(log.empty());

    observable.addObserver(&b);
    observable.notifyObservers();
    EXPECT_EQ(log, (std::vector<int>{2}));
}

TEST(ObserverTest, DestroyedThroughTheInterface) {
    std::vector<int> log;
    ObserverIF* o = new Recorder(7, log);
    ObservableIF* s = new Subject;
    s->addObserver(o);
    s->notifyObservers();
    // The subject's list still points at the deleted recorder until deleteObservers clears it,
    // which follows no pointer. A notifyObservers between the two would call into freed memory.
    delete o;
    s->deleteObservers();
    delete s;
    EXPECT_EQ(log, (std::vector<int>{7}));
}

}  // namespace

}  // namespace observer_test
