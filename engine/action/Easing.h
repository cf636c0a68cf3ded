// Ease curves: pure functions from progress (0..1) to eased progress.
// Every curve maps 0 to 0 and 1 to 1 exactly; elastic and bounce leave
// the range in between.
#pragma once

namespace engine::easing {

float exponentialIn(float t);
float exponentialOut(float t);
float exponentialInOut(float t);
// period: length of one wobble in progress units (0.3 is the usual).
float elasticOut(float t, float period);
float bounceOut(float t);
// t^(1/rate): rate above 1 starts fast and ends slow.
float powerOut(float t, float rate);

} // namespace engine::easing
