// QLTransform(Quillora): a transform applied to the current Display PostScript context.
#pragma once

class QLTransform;

namespace ql {

// Concatenates the matrix [a b c d tx ty] onto the current transformation matrix.
void setTransform(const QLTransform& transform);

} // namespace ql
