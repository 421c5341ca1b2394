// The one set of the PE cores' put-backs of this process.
#include "support/core_put_backs.h"

namespace keldan {

CorePutBacks& corePutBacks() {
  static CorePutBacks putBacks;
  return putBacks;
}

}  // namespace keldan
