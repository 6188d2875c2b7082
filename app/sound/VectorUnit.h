#pragma once
// Readies the processor's vector unit for the synthesiser's arithmetic on the calling thread.

namespace halvane {

// The windowing toolkit's start-up can leave the upper halves of the x86 vector registers in
// use, and until they are cleared the synthesiser's plain SSE arithmetic (and the maths
// library's sine and power) runs about ten times slower: some 300 ms instead of 30 ms for the
// effects. Clearing them costs nothing and is harmless elsewhere.
void readyVectorUnit();

}  // namespace halvane
