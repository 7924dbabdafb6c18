#pragma once
// A Gaussian blur of our own for backdrops and glows: three box passes per direction, which
// come within a few percent of the true kernel and cost the same for any sigma.

#include <QImage>

namespace torvelina {

enum class BlurEdges {
    transparent,  // nothing beyond the image: edges fade out
    clamp,        // the edge pixels repeat
};

// The image blurred with `sigmaPx` (in the image's pixels) in both directions, same size,
// premultiplied ARGB32. A sigma below 0.5 gives the image unchanged (converted).
QImage gaussianBlur(const QImage& source, double sigmaPx, BlurEdges edges);

// The same blur for large sigmas, done on a copy reduced so that the sigma spans about 3
// pixels and scaled back to the source's size: a wide blur keeps no detail worth the cost.
QImage gaussianBlurReduced(const QImage& source, double sigmaPx, BlurEdges edges);

}  // namespace torvelina
