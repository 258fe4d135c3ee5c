// An effect: a plug-in that takes input pictures and draws over them.
#pragma once

#include "sdk/qs_plugin.h"

namespace ffglqs {

class Effect : public Plugin {
 protected:
  Effect() = default;
};

}  // namespace ffglqs
