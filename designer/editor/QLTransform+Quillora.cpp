/*
 * Passes later drawing through the transform first and then through the matrix already in force,
 * so nested calls accumulate.
 */
#include "designer/editor/QLTransform+Quillora.h"

#include "engine/graphics/QLTransform.h"

#include "platform/dps/PSOperators.h"

namespace ql {

void setTransform(const QLTransform& transform)
{
    const float matrix[6] = {transform.a(), transform.b(), transform.c(), transform.d(), transform.tx(), transform.ty()};
    PSconcat(matrix);
}

} // namespace ql
