#include "runtime/Observer.h"

namespace Orbelin {
namespace Interface {

ObserverIF::~ObserverIF() = default;

ObservableIF::~ObservableIF() = default;

}  // namespace Interface
}  // namespace Orbelin
