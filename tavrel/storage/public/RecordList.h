// The records a list reader of the settings database hands out. The reader empties the
// list (freeing what it held) before filling it; the records are freed with the list.
#pragma once

#include <memory>
#include <vector>

template <class Record>
using RecordList = std::vector<std::unique_ptr<Record>>;
