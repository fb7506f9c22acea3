// A private directory in the system's temporary folder that is removed, with all it holds, when
// this object ends.
#pragma once

#include "platform/system/own_folder.h"

namespace tilegrove {

class TemporaryDirectory : public OwnFolder {
 public:
  TemporaryDirectory() : OwnFolder(std::filesystem::temp_directory_path()) {}
};

}  // namespace tilegrove
