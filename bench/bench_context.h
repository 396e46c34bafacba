#pragma once
// What every benchmark's output says of the machine it ran on, so that
// figures from two machines are never mixed.

namespace bench {

// Adds the processor's model and instruction sets and the plane kernel
// chosen for it to the benchmark context.
void AddMachineContext();

}  // namespace bench
