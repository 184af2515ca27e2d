#pragma once

namespace bk {

// A way on the screen that the arrow keys, a controller's d-pad or its
// flicked stick ask for.
enum class NavDirection { Up, Down, Left, Right };

} // namespace bk
