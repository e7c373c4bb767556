// Request mode and response handed between a browse and its form.
#pragma once

namespace kalvion {

enum class RequestMode { Insert, Change, Delete, View, Select };
enum class Response { Completed, Cancelled };

} // namespace kalvion
