/*
 * Asks the processor at run time whether it has AVX before issuing vzeroupper; on other
 * architectures the call does nothing.
 */
#include "sound/VectorUnit.h"

namespace halvane {

namespace {

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx"))) void clearUpperVectorHalves()
{
    __builtin_ia32_vzeroupper();
}
#endif

}  // namespace

void readyVectorUnit()
{
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx")) clearUpperVectorHalves();
#endif
}

}  // namespace halvane
