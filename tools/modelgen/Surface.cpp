/*
 * Builds the triangles of the shapes. Round shapes describe their outline as strips of rings, and
 * Revolve sweeps the strips around the Y axis; Box lays out its six faces itself, and Handle joins
 * turned cylinders through Append. Neighbouring rings in a strip share vertices and shade
 * smoothly, while a new strip repeats the point with another normal and makes a hard edge. Corners
 * run counter-clockwise seen from outside, which depends on the direction of the outline and which
 * Transform keeps under mirroring.
 */
#include "tools/modelgen/Surface.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>

namespace modelgen {

// `base` is taken before the insert: with 4 vertices present, the other surface's index 0 becomes
// 4. `other` must be a different surface, as a vector cannot insert its own range.
void Surface::Append(const Surface& other) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    for (std::uint32_t index : other.indices) indices.push_back(base + index);
}

void Surface::Transform(const glm::mat4& matrix) {
    // The inverse transpose keeps normals square to the surface under uneven scale: with scale (2,
    // 1, 1) a normal along (1, 1, 0) turns to (0.5, 1, 0) before it is normalised. The matrix must
    // have an inverse, so no axis may be scaled to 0.
    const glm::mat3 normals = glm::inverseTranspose(glm::mat3(matrix));
    for (Vertex& v : vertices) {
        v.position = glm::vec3(matrix * glm::vec4(v.position, 1.0f));
        v.normal = glm::normalize(normals * v.normal);
    }
    if (glm::determinant(glm::mat3(matrix)) < 0.0f) {
        for (std::size_t t = 0; t + 2 < indices.size(); t += 3)
            std::swap(indices[t + 1], indices[t + 2]);
    }
}

// Strips must run with the outside on their right, upwards for an outer wall, or the triangles
// face inwards; the rings' normals do not affect that.
Surface Revolve(const std::vector<std::vector<Ring>>& strips, int segments) {
    Surface s;
    // The texture's v runs along the whole profile, u around it.
    float total = 0.0f;
    for (const auto& strip : strips)
        for (std::size_t i = 1; i < strip.size(); ++i)
            total += std::hypot(strip[i].r - strip[i - 1].r, strip[i].y - strip[i - 1].y);
    // Carried on from strip to strip: a capped cylinder of radius 1 and height 2 has a total of 1
    // + 2 + 1 = 4, and its wall covers v from 0.25 to 0.75.
    float along = 0.0f;
    const auto columns = static_cast<std::uint32_t>(segments + 1);
    for (const auto& strip : strips) {
        const auto first = static_cast<std::uint32_t>(s.vertices.size());
        for (std::size_t i = 0; i < strip.size(); ++i) {
            const Ring& ring = strip[i];
            if (i > 0) along += std::hypot(ring.r - strip[i - 1].r, ring.y - strip[i - 1].y);
            for (int j = 0; j <= segments; ++j) {
                // The seam's column twice, for the texture; its ends meet exactly.
                const float angle = j == segments ? 0.0f
                                                  : glm::two_pi<float>() * static_cast<float>(j) /
                                                        static_cast<float>(segments);
                const float c = std::cos(angle), sn = std::sin(angle);
                s.vertices.push_back({{ring.r * c, ring.y, ring.r * sn},
                                      glm::normalize(glm::vec3(ring.nr * c, ring.ny, ring.nr * sn)),
                                      {static_cast<float>(j) / static_cast<float>(segments),
                                       total > 0.0f ? along / total : 0.0f}});
            }
        }
        for (std::size_t i = 0; i + 1 < strip.size(); ++i) {
            for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
                const std::uint32_t a = first + static_cast<std::uint32_t>(i) * columns + j;
                const std::uint32_t b = a + 1, d = a + columns, c = d + 1;
                // On the axis a ring is a point: its triangle would have no area.
                if (strip[i].r > 0.0f) s.indices.insert(s.indices.end(), {a, c, b});
                // This triangle has its edge on ring i + 1, so that ring's radius decides. A cap
                // of 32 segments gets 32 triangles, not 64.
                if (strip[i + 1].r > 0.0f) s.indices.insert(s.indices.end(), {a, d, c});
            }
        }
    }
    return s;
}

namespace {

// The coordinates of a rounded box's grid along one axis of half-size h: the bevel's samples
// (evenly spread in angle), then the flat part in `cells` steps, then the other bevel.
std::vector<float> GridLine(float h, float bevel, int bevelSegments, int cells) {
    // The values ascend, as Box's winding needs. With h = 1, bevel 0.2, two bevel segments and one
    // cell they are -1, -0.883, -0.8, 0.8, 0.883, 1. The tangents stop at 45 degrees, half of the
    // rounded edge; the neighbouring face makes the other half.
    std::vector<float> out;
    const float flat = h - bevel;
    if (bevel > 0.0f) {
        for (int k = bevelSegments; k >= 1; --k)
            out.push_back(-flat -
                          bevel * std::tan(glm::quarter_pi<float>() * static_cast<float>(k) /
                                           static_cast<float>(bevelSegments)));
    }
    for (int k = 0; k <= cells; ++k)
        out.push_back(-flat + 2.0f * flat * static_cast<float>(k) / static_cast<float>(cells));
    if (bevel > 0.0f) {
        for (int k = 1; k <= bevelSegments; ++k)
            out.push_back(flat + bevel * std::tan(glm::quarter_pi<float>() * static_cast<float>(k) /
                                                  static_cast<float>(bevelSegments)));
    }
    return out;
}

}  // namespace

Surface Box(glm::vec3 size, float bevel, int bevelSegments, int cells) {
    Surface s;
    const glm::vec3 half = size * 0.5f;
    const glm::vec3 inner = half - glm::vec3(bevel);
    for (int axis = 0; axis < 3; ++axis) {
        // Taken in cyclic order, so that a1 x a2 points along +axis: for Y they are Z and X.
        const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
        const std::vector<float> us = GridLine(half[a1], bevel, bevelSegments, cells);
        const std::vector<float> vs = GridLine(half[a2], bevel, bevelSegments, cells);
        for (float side : {-1.0f, 1.0f}) {
            // Faces do not share vertices. Without a bevel this keeps the edges hard; with one,
            // two faces reach the same positions and normals along their border, so the edge looks
            // smooth.
            const auto base = static_cast<std::uint32_t>(s.vertices.size());
            for (float v : vs) {
                for (float u : us) {
                    glm::vec3 p(0.0f);
                    p[axis] = side * half[axis];
                    p[a1] = u;
                    p[a2] = v;
                    glm::vec3 normal(0.0f);
                    normal[axis] = side;
                    glm::vec3 position = p;
                    if (bevel > 0.0f) {
                        // Onto the rounded edge: from the inner box's nearest point, out by bevel.
                        const glm::vec3 core = glm::clamp(p, -inner, inner);
                        // With half 1 and bevel 0.2, the edge point (1, 1, 0) has the core (0.8,
                        // 0.8, 0) and lands at about (0.941, 0.941, 0). On the flat part the point
                        // stays where it was.
                        normal = glm::normalize(p - core);
                        position = core + normal * bevel;
                    }
                    s.vertices.push_back(
                        {position, normal, {(u + half[a1]) / size[a1], (v + half[a2]) / size[a2]}});
                }
            }
            const auto row = static_cast<std::uint32_t>(us.size());
            for (std::uint32_t j = 0; j + 1 < vs.size(); ++j) {
                for (std::uint32_t i = 0; i + 1 < row; ++i) {
                    const std::uint32_t p00 = base + j * row + i, p10 = p00 + 1;
                    const std::uint32_t p01 = p00 + row, p11 = p01 + 1;
                    // cross(a1, a2) is +axis: this order faces the + side.
                    if (side > 0.0f)
                        s.indices.insert(s.indices.end(), {p00, p10, p11, p00, p11, p01});
                    else
                        s.indices.insert(s.indices.end(), {p00, p11, p10, p00, p01, p11});
                }
            }
        }
    }
    return s;
}

// Needs at least two points and no equal neighbours. An upward step (0, 1) gets the normal (1, 0),
// so the profile must climb along outer walls.
Surface Lathe(const std::vector<glm::vec2>& profile, int segments, float creaseDegrees) {
    // Each segment's normal: the profile's direction turned a quarter clockwise.
    std::vector<glm::vec2> normals;
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        const glm::vec2 d = glm::normalize(profile[i + 1] - profile[i]);
        normals.push_back({d.y, -d.x});
    }
    // A smaller angle has a larger cosine: 30 degrees gives 0.866, so a bend of 20 degrees (0.94)
    // stays smooth and a right angle (0) splits.
    const float crease = std::cos(glm::radians(creaseDegrees));
    std::vector<std::vector<Ring>> strips(1);
    auto ring = [](glm::vec2 p, glm::vec2 n) { return Ring{p.x, p.y, n.x, n.y}; };
    strips.back().push_back(ring(profile[0], normals[0]));
    for (std::size_t i = 1; i + 1 < profile.size(); ++i) {
        const glm::vec2 before = normals[i - 1], after = normals[i];
        if (glm::dot(before, after) >= crease) {
            strips.back().push_back(ring(profile[i], glm::normalize(before + after)));
        } else {
            strips.back().push_back(ring(profile[i], before));
            strips.push_back({ring(profile[i], after)});
        }
    }
    strips.back().push_back(ring(profile.back(), normals.back()));
    return Revolve(strips, segments);
}

// The strips run from the axis out along the bottom, up the wall and back in along the top, so
// they face outwards. Being separate, they keep the rims hard.
Surface Cylinder(float radius, float height, int segments, bool top, bool bottom) {
    const float h = height * 0.5f;
    std::vector<std::vector<Ring>> strips;
    if (bottom) strips.push_back({{0.0f, -h, 0.0f, -1.0f}, {radius, -h, 0.0f, -1.0f}});
    strips.push_back({{radius, -h, 1.0f, 0.0f}, {radius, h, 1.0f, 0.0f}});
    if (top) strips.push_back({{radius, h, 0.0f, 1.0f}, {0.0f, h, 0.0f, 1.0f}});
    return Revolve(strips, segments);
}

namespace {

// A hemisphere's rings about height `centre`: the lower one from its pole up to the equator, the
// upper one from the equator up to its pole, in `rings` steps; the poles exactly on the axis.
void Hemisphere(std::vector<Ring>& out, float radius, float centre, int rings, bool upper,
                bool skipFirst) {
    for (int i = skipFirst ? 1 : 0; i <= rings; ++i) {
        const float t = glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(rings);
        const float angle = upper ? t : t - glm::half_pi<float>();
        // Set by hand, as the cosine of a rounded quarter turn is not exactly 0, and the points of
        // a pole's ring must coincide on the axis.
        const bool pole = upper ? i == rings : i == 0;
        const float c = pole ? 0.0f : std::cos(angle);
        const float sn = pole ? (upper ? 1.0f : -1.0f) : std::sin(angle);
        out.push_back({radius * c, centre + radius * sn, c, sn});
    }
}

}  // namespace

Surface Sphere(float radius, int rings, int segments) {
    std::vector<Ring> strip;
    // An odd count loses one: 7 rings give 3 steps per half. The upper half skips its first ring,
    // since the lower one already ended on the equator.
    const int half = std::max(1, rings / 2);
    Hemisphere(strip, radius, 0.0f, half, false, false);
    Hemisphere(strip, radius, 0.0f, half, true, true);
    return Revolve({strip}, segments);
}

Surface Capsule(float radius, float height, int rings, int segments) {
    // `height` includes the round ends: height 2 and radius 0.5 put the centres at -0.5 and 0.5.
    // The wall is the band Revolve spans between the two equators; at centre 0 they coincide, so
    // the second is skipped. `rings` counts per half here, unlike in Sphere.
    const float centre = std::max(0.0f, height * 0.5f - radius);
    std::vector<Ring> strip;
    Hemisphere(strip, radius, -centre, rings, false, false);
    Hemisphere(strip, radius, centre, rings, true, centre == 0.0f);
    return Revolve({strip}, segments);
}

Surface Handle(float length, float thickness, float standoff, int segments) {
    const float radius = thickness * 0.5f;
    Surface s;
    // The bar along X, in front of the posts.
    Surface bar = Cylinder(radius, length, segments, true, true);
    bar.Transform(glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, -standoff}) *
                  glm::rotate(glm::mat4(1.0f), glm::half_pi<float>(), {0.0f, 0.0f, 1.0f}));
    s.Append(bar);
    // Posts along Z from the surface to the bar.
    for (float x : {-1.0f, 1.0f}) {
        // Posts are open at both ends: one lies inside the bar, the other at z = 0. They stand one
        // bar radius in from the bar's ends: length 0.2 and thickness 0.02 put them at x = -0.09
        // and 0.09.
        Surface post = Cylinder(radius * 0.8f, standoff, segments, false, false);
        post.Transform(glm::translate(glm::mat4(1.0f),
                                      {x * (length * 0.5f - radius), 0.0f, -standoff * 0.5f}) *
                       glm::rotate(glm::mat4(1.0f), glm::half_pi<float>(), {1.0f, 0.0f, 0.0f}));
        s.Append(post);
    }
    return s;
}

}  // namespace modelgen
