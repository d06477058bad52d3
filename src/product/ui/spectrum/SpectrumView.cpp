#include "product/ui/spectrum/SpectrumView.h"
