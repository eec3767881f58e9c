/*
 * Keeps the callback that supplies the default scaling quality; until one is set, it is 0.
 */
#include "util/ImageTools.h"

namespace
{
CImageTools::QualitySource g_QualitySource;  // GUI thread only
}  // namespace

void CImageTools::SetScaleQualitySource(QualitySource source)
{
  g_QualitySource = std::move(source);
}

int CImageTools::ScaleQuality()
{
  return g_QualitySource ? g_QualitySource() : 0;
}
