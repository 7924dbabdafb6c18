#pragma once
// How many cores this process may run on: its CPU affinity, which a container, `taskset` or a
// cgroup may narrow below the machine's count. Never less than one.

namespace torvelina {

unsigned usableCores();

}  // namespace torvelina
