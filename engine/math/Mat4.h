#pragma once
// A 4 x 4 column-major matrix for node transforms and projections.

#include "engine/math/Vec2.h"

namespace e2d {

struct Vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
};

struct Mat4 {
    // m[column * 4 + row]
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static const Mat4 IDENTITY;

    static Mat4 translation(float x, float y, float z = 0.0f);
    static Mat4 scaling(float x, float y, float z = 1.0f);
    // Counter-clockwise rotation about the z axis by `radians` (x toward y).
    static Mat4 rotationZ(float radians);
    static Mat4 rotationX(float radians);
    static Mat4 rotationY(float radians);
    static Mat4 orthographic(float left, float right, float bottom, float top, float nearZ, float farZ);
    static Mat4 perspective(float fovYDegrees, float aspect, float nearZ, float farZ);
    static Mat4 lookAt(const Vec3& eye, const Vec3& target, const Vec3& up);

    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c) {
            for (int row = 0; row < 4; ++row) {
                r.m[c * 4 + row] = m[row] * o.m[c * 4] + m[4 + row] * o.m[c * 4 + 1] +
                                   m[8 + row] * o.m[c * 4 + 2] + m[12 + row] * o.m[c * 4 + 3];
            }
        }
        return r;
    }
    bool operator==(const Mat4& o) const;
    bool operator!=(const Mat4& o) const { return !(*this == o); }

    // Transforms the point (x, y, 0, 1) and drops z and w (no perspective divide).
    Vec2 transformPoint(const Vec2& p) const {
        return {m[0] * p.x + m[4] * p.y + m[12], m[1] * p.x + m[5] * p.y + m[13]};
    }
    // Transforms (x, y, z, 1) with the perspective divide.
    Vec3 transformPoint3(const Vec3& p) const;
    Vec2 transformVector(const Vec2& v) const { return {m[0] * v.x + m[4] * v.y, m[1] * v.x + m[5] * v.y}; }
    // The inverse, or the identity when the matrix is singular.
    Mat4 getInverse() const;
    bool isIdentity() const { return *this == IDENTITY; }
};

}  // namespace e2d
