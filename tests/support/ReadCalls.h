// How many read calls this process has made so far, as the kernel counts
// them (/proc/self/io on Linux); -1 where the system keeps no such count.
// Under Wine the Linux count would include Wine's own reads, so a Windows
// build reports none.
#pragma once

namespace velmora::fakes {

long ReadCalls();

} // namespace velmora::fakes
