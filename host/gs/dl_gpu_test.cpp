// The GPU renderer, rendering for real (Vulkan; lavapipe on the build machine, offscreen) and read
// back. Each picture is compared pixel for pixel with a CPU model of the GS arithmetic written here:
// the texture functions, the blend (A - B) * C + D, the display circuits and the overlay.
//
// The synthetic frames are built so that exact comparison is fair on any conforming GPU: rectangles
// have their edges on pixel boundaries (no sample lies on an edge at scale 1 or 2), texture
// coordinates never land on a texel boundary, and colours that go through fixed-function blending
// are chosen so the blend's real-number result is a whole number (the model checks that and reports
// a scene that breaks it).
#include "host/gs/dl_gpu.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "host/app/png.h"
#include "host/gs/shaders/shaders.h"
#include "testing/disc_kit.h"
#include "testing/gpu_device.h"
#include "testing/gpu_renderer.h"
#include "testing/stored_png.h"


namespace dl_gpu_test {

using bytes = std::vector<uint8_t>;
constexpr uint32_t W = DL_SCREEN_W, H = DL_SCREEN_H;

// ---- The GPU -----------------------------------------------------------------------------------------

class DlGpuTest : public brc_test::gpu_suite<> {};

using brc_test::gpu_renderer;

// ---- Synthetic scenes ----------------------------------------------------------------------------------

struct rgba {
  uint8_t r, g, b, a;
  bool operator==(const rgba&) const = default;
};

// A texture of the scene: RGBA texels, or palette indices (one byte a texel).
struct texture {
  uint16_t w, h;
  uint8_t mode;  // DL_TEX_DIRECT or DL_TEX_PALETTE
  bytes texels;
};

// One axis-aligned rectangle in screen pixels, drawn with one render state.
struct prim {
  int x, y, w, h;
  rgba colour;
  int tex = -1;  // index into the scene's textures
  double u0 = 0, v0 = 0;   // texture coordinate at the top-left corner
  double du = 1, dv = 1;   // texels per screen pixel
  uint8_t tcc = 1, tfx = 0;
  int tw = -1, th = -1;    // TEX0.TW/TH; -1: log2 of the texture's size
  int clut_row = -1;
  uint8_t blend = 0, A = DL_BLEND_CS, B = DL_BLEND_CD, C = DL_BLEND_AS, D = DL_BLEND_CD, fix = 0x80;
  uint8_t shader_blend = 0;
  uint16_t sx0 = 0, sy0 = 0, sx1 = W - 1, sy1 = H - 1;  // scissor
  uint8_t target = 0;
  bool left_out = false;  // the renderer cannot draw it: it must leave it out and report -1
};

struct scene {
  std::vector<std::optional<bytes>> surfaces;  // initial 640x448 pictures, or none (transparent black)
  std::vector<texture> textures;
  std::vector<std::array<rgba, 256>> palettes;  // the frame's palette rows
  std::vector<std::variant<prim, dl_copy>> steps;
  dl_circuit circuit[2] = {{1, 0, 0, 0, 0, 0, W, H, 3, 0, 0}, {}};
  uint8_t mmod = 1, slbg = 0, alp = 255;
  uint32_t bgcolor = 0;
  uint32_t number = 1;
  std::optional<bytes> overlay;
};

// A 640x448 picture whose colours are multiples of 4 (so a quarter of a difference is whole).
bytes picture(uint32_t seed, uint8_t (*alpha)(uint32_t x, uint32_t y)) {
  bytes p(size_t(W) * H * 4);
  for (uint32_t y = 0; y < H; ++y)
    for (uint32_t x = 0; x < W; ++x) {
      uint8_t* q = &p[(size_t(y) * W + x) * 4];
      q[0] = uint8_t(((x * 3 + y * 5 + seed * 17) % 64) * 4);
      q[1] = uint8_t(((x / 4 + y * 7 + seed * 29) % 64) * 4);
      q[2] = uint8_t(((x * 11 + y / 3 + seed * 7) % 64) * 4);
      q[3] = alpha(x, y);
    }
  return p;
}
uint8_t opaque(uint32_t, uint32_t) { return 255; }

int log2_of(uint32_t n) {
  int k = 0;
  while ((1u << k) < n) ++k;
  return k;
}

// The scene as draw-layer records: textures in the cache, vertices and batches in the frame. Prims
// with the same state that follow each other share a batch, as the draw layer groups them.
std::unique_ptr<dl_frame> build(const scene& sc, dl_tex& cache, std::vector<int32_t>* entries = nullptr) {
  auto f = std::make_unique<dl_frame>();
  f->number = sc.number;
  f->surface_count = uint32_t(sc.surfaces.size());
  for (size_t i = 0; i < sc.surfaces.size(); ++i)
    f->surfaces[i] = {uint32_t(i) * DL_SURFACE_BLOCKS, 10, 0, sc.surfaces[i] ? sc.surfaces[i]->data() : nullptr};
  std::vector<int32_t> entry;
  for (const texture& t : sc.textures) {
    const int32_t e = dl_tex_add(&cache, 0x7E57000000000000ull + cache.entries.size() * 977 + t.w, t.w, t.h, t.mode);
    dl_tex_entry& te = cache.entries[size_t(e)];
    std::memcpy(te.pixels.get(), t.texels.data(), t.texels.size());
    te.last_frame = sc.number;
    entry.push_back(e);
  }
  if (entries) *entries = entry;
  for (size_t r = 0; r < sc.palettes.size(); ++r) std::memcpy(f->clut_rows[r], sc.palettes[r].data(), 1024);
  f->clut_count = uint32_t(sc.palettes.size());
  for (const auto& step : sc.steps) {
    if (const dl_copy* c = std::get_if<dl_copy>(&step)) {
      const uint32_t at = f->vertices.count;
      dl_batch& b = *f->batches.append(1);
      b = dl_batch{};
      b.first = at;
      b.texture = -1;
      b.clut_row = -1;
      b.target = c->dst;
      b.copy = int16_t(f->copy_count);
      f->copies[f->copy_count++] = *c;
      continue;
    }
    const prim& p = std::get<prim>(step);
    dl_batch state{};
    state.blend = p.blend;
    state.a = p.A;
    state.b = p.B;
    state.c = p.C;
    state.d = p.D;
    state.fix = p.fix;
    state.texture = p.tex >= 0 ? entry[size_t(p.tex)] : -1;
    state.clut_row = p.clut_row;
    if (p.tex >= 0) {
      const texture& t = sc.textures[size_t(p.tex)];
      state.mode = t.mode;
      state.tcc = p.tcc;
      state.tfx = p.tfx;
      state.tw = uint8_t(p.tw >= 0 ? p.tw : log2_of(t.w));
      state.th = uint8_t(p.th >= 0 ? p.th : log2_of(t.h));
      state.tex_w = t.w;
      state.tex_h = t.h;
    }
    state.x0 = p.sx0;
    state.y0 = p.sy0;
    state.x1 = p.sx1;
    state.y1 = p.sy1;
    state.shader_blend = p.shader_blend;
    state.target = p.target;
    state.copy = -1;
    const uint32_t at = f->vertices.count;
    dl_batch* last = f->batches.count ? &f->batches.data[f->batches.count - 1] : nullptr;
    auto same = [&](const dl_batch& a) {
      dl_batch x = a, y = state;
      x.first = y.first = 0;
      x.count = y.count = 0;
      return std::memcmp(&x, &y, sizeof x) == 0 && !a.shader_blend && a.first + a.count == at;
    };
    if (!last || p.shader_blend || !same(*last)) {
      state.first = at;
      *f->batches.append(1) = state;
      last = &f->batches.data[f->batches.count - 1];
    }
    const float x0 = float(p.x), y0 = float(p.y), x1 = float(p.x + p.w), y1 = float(p.y + p.h);
    const float u0 = float(p.u0), v0 = float(p.v0), u1 = float(p.u0 + p.w * p.du), v1 = float(p.v0 + p.h * p.dv);
    const float corner[6][4] = {{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x0, y1, u0, v1},
                                {x1, y0, u1, v0}, {x1, y1, u1, v1}, {x0, y1, u0, v1}};
    dl_vertex* v = f->vertices.append(6);
    for (int i = 0; i < 6; ++i)
      v[i] = {corner[i][0], corner[i][1], corner[i][2], corner[i][3], p.colour.r, p.colour.g, p.colour.b, p.colour.a};
    last->count += 6;
  }
  f->circuit[0] = sc.circuit[0];
  f->circuit[1] = sc.circuit[1];
  f->mmod = sc.mmod;
  f->slbg = sc.slbg;
  f->alp = sc.alp;
  f->bgcolor = sc.bgcolor;
  return f;
}

// ---- The CPU model -------------------------------------------------------------------------------------

// A stored GS alpha: 128 is 1.0 and more saturates. 64 would land exactly between two bytes, where
// GPUs may round either way: scenes must not store it.
uint8_t stored_alpha(int a) {
  if (a == 64) ADD_FAILURE() << "a scene stores alpha 64, a rounding tie";
  return uint8_t(std::min<long>(std::lround(a * 255.0 / 128.0), 255));
}

int to255(double v) { return int(std::floor(v * 255.0 + 0.5)); }

// Renders scenes as the GS would, at the renderer's scale; surfaces carry over from scene to scene.
class model {
 public:
  explicit model(uint32_t scale, uint32_t merge = 1) : s_(scale), merge_(merge), w_(W * scale), h_(H * scale) {}

  // The output picture; `left_out` tells whether the scene has prims the renderer must leave out.
  bytes run(const scene& sc, bool* left_out = nullptr) {
    sc_ = &sc;
    for (size_t i = surfaces_.size(); i < sc.surfaces.size(); ++i) {
      bytes t(size_t(w_) * h_ * 4, 0);
      if (sc.surfaces[i])
        for (uint32_t y = 0; y < h_; ++y)
          for (uint32_t x = 0; x < w_; ++x)
            std::memcpy(&t[(size_t(y) * w_ + x) * 4], &(*sc.surfaces[i])[(size_t(y / s_) * W + x / s_) * 4], 4);
      surfaces_.push_back(std::move(t));
    }
    bool out = false;
    for (const auto& step : sc.steps) {
      if (const dl_copy* c = std::get_if<dl_copy>(&step)) {
        copy(*c);
      } else {
        const prim& p = std::get<prim>(step);
        if (p.left_out || p.target >= surfaces_.size())
          out = true;
        else
          draw(p);
      }
    }
    if (left_out) *left_out = out;
    bytes o = display();
    if (sc.overlay) overlay(o, *sc.overlay);
    return o;
  }

  const bytes& surface(size_t i) const { return surfaces_[i]; }

 private:
  uint8_t* px(bytes& img, uint32_t x, uint32_t y) const { return &img[(size_t(y) * w_ + x) * 4]; }

  rgba texel(const prim& p, double u, double v) const {
    const texture& t = sc_->textures[size_t(p.tex)];
    const int tw = p.tw >= 0 ? p.tw : log2_of(t.w), th = p.th >= 0 ? p.th : log2_of(t.h);
    const int x = std::min(int(std::floor(u)) & ((1 << tw) - 1), t.w - 1);
    const int y = std::min(int(std::floor(v)) & ((1 << th) - 1), t.h - 1);
    const size_t i = size_t(y) * t.w + size_t(x);
    if (t.mode == DL_TEX_PALETTE) return sc_->palettes[size_t(p.clut_row)][t.texels[i]];
    return {t.texels[i * 4], t.texels[i * 4 + 1], t.texels[i * 4 + 2], t.texels[i * 4 + 3]};
  }

  void draw(const prim& p) {
    bytes& target = surfaces_[p.target];
    const int s = int(s_);
    const int x_lo = std::max({s * p.x, s * int(p.sx0), 0}), x_hi = std::min({s * (p.x + p.w), s * (p.sx1 + 1), int(w_)});
    const int y_lo = std::max({s * p.y, s * int(p.sy0), 0}), y_hi = std::min({s * (p.y + p.h), s * (p.sy1 + 1), int(h_)});
    for (int y = y_lo; y < y_hi; ++y)
      for (int x = x_lo; x < x_hi; ++x) {
        // The texture function on 0..255 values, as the GS computes it.
        const rgba cv = p.colour;
        int c[3] = {cv.r, cv.g, cv.b}, a = cv.a;
        if (p.tex >= 0) {
          const rgba ct = texel(p, p.u0 + ((x + 0.5) / s - p.x) * p.du, p.v0 + ((y + 0.5) / s - p.y) * p.dv);
          const int t[3] = {ct.r, ct.g, ct.b}, v[3] = {cv.r, cv.g, cv.b};
          for (int k = 0; k < 3; ++k) {
            if (p.tfx == 0) c[k] = std::min(t[k] * v[k] / 128, 255);
            else if (p.tfx == 1) c[k] = t[k];
            else c[k] = std::min(t[k] * v[k] / 128 + cv.a, 255);
          }
          if (p.tcc) {
            if (p.tfx == 0) a = std::min(ct.a * cv.a / 128, 255);
            else if (p.tfx == 2) a = std::min(ct.a + cv.a, 255);
            else a = ct.a;
          }
        }
        uint8_t* d = px(target, uint32_t(x), uint32_t(y));
        if (p.blend || p.shader_blend) blend(p, c, a, d);
        d[0] = uint8_t(c[0]);
        d[1] = uint8_t(c[1]);
        d[2] = uint8_t(c[2]);
        d[3] = stored_alpha(a);
      }
  }

  // (A - B) * C + D with the GS's integer arithmetic (C in 1/128), clamped. Fixed-function blending
  // computes it in real numbers with C as a fraction: the scene must make both agree.
  void blend(const prim& p, int* c, int a, const uint8_t* d) const {
    const int k = p.C == DL_BLEND_AS ? a
                  : p.C == DL_BLEND_AD ? std::min(int(std::floor(d[3] * 128.0 / 255.0 + 0.5)), 128)
                                       : p.fix;
    const double real_k = p.C == DL_BLEND_AS ? std::min(a, 128) / 128.0
                          : p.C == DL_BLEND_AD ? d[3] / 255.0
                                               : std::min<int>(p.fix, 128) / 128.0;
    for (int i = 0; i < 3; ++i) {
      auto pick = [&](uint8_t sel) { return sel == DL_BLEND_CS ? c[i] : sel == DL_BLEND_CD ? int(d[i]) : 0; };
      const int gs = std::clamp(int(std::floor((pick(p.A) - pick(p.B)) * k / 128.0)) + pick(p.D), 0, 255);
      if (!p.shader_blend) {
        const double real = std::clamp((pick(p.A) - pick(p.B)) * real_k + pick(p.D), 0.0, 255.0);
        if (std::fabs(real - gs) > 1e-9)
          ADD_FAILURE() << "a scene blends values that fixed-function blending cannot give exactly: "
                        << real << " against " << gs;
      }
      c[i] = gs;
    }
  }

  void copy(const dl_copy& c) {
    const uint32_t w = std::min({uint32_t(c.w), W - std::min<uint32_t>(c.sx, W), W - std::min<uint32_t>(c.dx, W)});
    const uint32_t h = std::min({uint32_t(c.h), H - std::min<uint32_t>(c.sy, H), H - std::min<uint32_t>(c.dy, H)});
    const bytes src = surfaces_[c.src];  // a snapshot: a copy within one surface reads it as it was
    bytes& dst = surfaces_[c.dst];
    for (uint32_t y = 0; y < h * s_; ++y)
      std::memcpy(px(dst, c.dx * s_, c.dy * s_ + y), &src[(size_t(c.sy * s_ + y) * w_ + c.sx * s_) * 4], w * s_ * 4);
  }

  // The two read circuits over the background colour; circuit 1 on top with its alpha or ALP.
  bytes display() {
    const scene& sc = *sc_;
    dl_circuit c[2] = {sc.circuit[0], sc.circuit[1]};
    if (!merge_ && c[0].enabled && c[1].enabled && c[0].surface == c[1].surface && c[0].dbx == c[1].dbx &&
        c[0].dby == c[1].dby && std::abs(c[1].y - c[0].y) <= 3)
      c[1].y = c[0].y;
    const int s = int(s_);
    bytes out(size_t(w_) * h_ * 4);
    for (int y = 0; y < int(h_); ++y)
      for (int x = 0; x < int(w_); ++x) {
        // The colour of circuit i at this pixel, or nothing where it does not cover it.
        auto colour = [&](int i, double* col) {
          const dl_circuit& ci = c[i];
          const int rx = x - s * ci.x, ry = y - s * ci.y;
          if (!ci.enabled || rx < 0 || ry < 0 || rx >= s * ci.w || ry >= s * ci.h) return false;
          const float step_x = 4.0f / float(ci.magh + 1), step_y = 1.0f / float((ci.magv + 1) << ci.field);
          const int qx = s * ci.dbx + int(std::floor(float(rx) * step_x));
          const int qy = s * ci.dby + int(std::floor(float(ry) * step_y));
          if (ci.surface >= surfaces_.size() || qx < 0 || qy < 0 || qx >= int(w_) || qy >= int(h_)) {
            col[0] = col[1] = col[2] = col[3] = 0;
            return true;
          }
          const uint8_t* q = px(surfaces_[ci.surface], uint32_t(qx), uint32_t(qy));
          for (int k = 0; k < 4; ++k) col[k] = q[k] / 255.0;
          return true;
        };
        double b[4] = {(sc.bgcolor & 0xFF) / 255.0, ((sc.bgcolor >> 8) & 0xFF) / 255.0,
                       ((sc.bgcolor >> 16) & 0xFF) / 255.0, 1.0};
        double c2[4], c1[4];
        if (colour(1, c2) && sc.slbg == 0) std::copy(c2, c2 + 4, b);
        if (colour(0, c1)) {
          const double alpha = sc.mmod ? sc.alp / 255.0 : c1[3];
          for (int k = 0; k < 3; ++k) b[k] = c1[k] * alpha + b[k] * (1.0 - alpha);
        }
        uint8_t* o = px(out, uint32_t(x), uint32_t(y));
        for (int k = 0; k < 3; ++k) o[k] = uint8_t(to255(b[k]));
        o[3] = 255;
      }
    return out;
  }

  // The overlay modulated by 128 (unchanged) and blended (Cs - Cd) * As + Cd over the output.
  void overlay(bytes& out, const bytes& ov) const {
    for (uint32_t y = 0; y < h_; ++y)
      for (uint32_t x = 0; x < w_; ++x) {
        const uint8_t* t = &ov[(size_t(y / s_) * W + x / s_) * 4];
        uint8_t* o = px(out, x, y);
        prim p{};
        p.blend = 1;
        int c[3] = {t[0], t[1], t[2]};
        blend(p, c, std::min<int>(t[3], 128), o);
        for (int k = 0; k < 3; ++k) o[k] = uint8_t(c[k]);
        o[3] = stored_alpha(t[3]);
      }
  }

  uint32_t s_, merge_, w_, h_;
  const scene* sc_ = nullptr;
  std::vector<bytes> surfaces_;
};

// Where two pictures differ: the first few pixels, for the failure message.
std::string differences(const bytes& got, const bytes& want, uint32_t width) {
  if (got.size() != want.size()) return "sizes differ";
  std::string out;
  size_t count = 0;
  for (size_t i = 0; i < got.size(); i += 4) {
    if (std::memcmp(&got[i], &want[i], 4) == 0) continue;
    if (++count <= 6) {
      const size_t p = i / 4;
      char line[160];
      std::snprintf(line, sizeof line, "  (%zu, %zu): got %u %u %u %u, want %u %u %u %u\n", p % width, p / width,
                    got[i], got[i + 1], got[i + 2], got[i + 3], want[i], want[i + 1], want[i + 2], want[i + 3]);
      out += line;
    }
  }
  return count ? std::to_string(count) + " pixels differ:\n" + out : "";
}

// ---- Scenes --------------------------------------------------------------------------------------------

scene untextured() {
  scene sc;
  sc.surfaces.push_back(picture(1, opaque));
  sc.steps = {
      prim{.x = 10, .y = 20, .w = 100, .h = 50, .colour = {200, 40, 80, 128}},
      prim{.x = 60, .y = 40, .w = 100, .h = 60, .colour = {12, 220, 96, 128}},  // over the first
      prim{.x = -20, .y = 400, .w = 100, .h = 100, .colour = {255, 255, 0, 128}},  // past two edges
      // cut by its scissor to 350..399 x 150..199
      prim{.x = 300, .y = 100, .w = 200, .h = 200, .colour = {0, 0, 255, 128}, .sx0 = 350, .sy0 = 150,
           .sx1 = 399, .sy1 = 199},
      // two prims of one batch
      prim{.x = 500, .y = 10, .w = 8, .h = 8, .colour = {1, 2, 3, 128}},
      prim{.x = 520, .y = 12, .w = 8, .h = 8, .colour = {1, 2, 3, 128}},
  };
  return sc;
}

// Texels with alphas on both sides of 1.0; colours large enough to saturate when modulated.
texture direct_texture_16x8() {
  texture t{16, 8, DL_TEX_DIRECT, bytes(16 * 8 * 4)};
  static constexpr uint8_t alphas[8] = {0x00, 0x20, 0x50, 0x7C, 0x80, 0x90, 0xC0, 0xFF};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      uint8_t* q = &t.texels[size_t(y * 16 + x) * 4];
      q[0] = uint8_t(x * 16 + 8);
      q[1] = uint8_t(255 - y * 30);
      q[2] = uint8_t((x * 37 + y * 91) & 0xFF);
      q[3] = alphas[(x + y) % 8];
    }
  return t;
}

scene direct_textures() {
  scene sc;
  sc.surfaces.push_back(picture(2, opaque));
  sc.textures.push_back(direct_texture_16x8());
  // Circuit 1 mixes with the background by the surface's own alpha, so stored alphas show.
  sc.mmod = 0;
  sc.bgcolor = 0x785028;
  const rgba cv = {0x60, 0xA0, 0xF0, 0x50};
  for (uint8_t tfx = 0; tfx < 4; ++tfx)
    for (uint8_t tcc = 0; tcc < 2; ++tcc)  // each texture function with and without texture alpha
      sc.steps.push_back(prim{.x = 20 + tfx * 40, .y = 20 + tcc * 24, .w = 32, .h = 16, .colour = cv, .tex = 0,
                              .du = 0.5, .dv = 0.5, .tcc = tcc, .tfx = tfx});
  // Repeats four times across (TW 4 wraps at 16); TW 5 wraps at 32 and clamps texels 16..31 to 15.
  sc.steps.push_back(prim{.x = 20, .y = 80, .w = 64, .h = 8, .colour = cv, .tex = 0, .u0 = 3, .tfx = 1});
  sc.steps.push_back(prim{.x = 20, .y = 100, .w = 64, .h = 8, .colour = cv, .tex = 0, .tfx = 1, .tw = 5});
  // Coordinates that start inside the texture and shrink it.
  sc.steps.push_back(prim{.x = 200, .y = 80, .w = 40, .h = 20, .colour = {128, 128, 128, 128}, .tex = 0,
                          .u0 = 2.5, .v0 = 1.25, .du = 0.25, .dv = 0.25});
  return sc;
}

scene palettes() {
  scene sc;
  sc.surfaces.push_back(picture(3, opaque));
  texture t{8, 8, DL_TEX_PALETTE, bytes(64)};
  for (int i = 0; i < 64; ++i) t.texels[size_t(i)] = uint8_t((i * 37 + 5) & 0xFF);
  sc.textures.push_back(t);
  for (int row = 0; row < 3; ++row) {
    std::array<rgba, 256> pal{};
    for (int i = 0; i < 256; ++i)
      pal[size_t(i)] = {uint8_t(i ^ (row * 85)), uint8_t(255 - i), uint8_t(row * 100 + i / 2), uint8_t(i < 128 ? 0x80 : 0x30)};
    sc.palettes.push_back(pal);
  }
  sc.steps = {
      prim{.x = 16, .y = 16, .w = 64, .h = 64, .colour = {0, 0, 0, 0x80}, .tex = 0, .du = 0.125, .dv = 0.125,
           .tfx = 1, .clut_row = 1},
      prim{.x = 96, .y = 16, .w = 64, .h = 64, .colour = {0x40, 0x80, 0xC0, 0x80}, .tex = 0, .du = 0.125,
           .dv = 0.125, .tfx = 0, .clut_row = 2},
      prim{.x = 176, .y = 16, .w = 16, .h = 16, .colour = {0x20, 0x20, 0x20, 0x10}, .tex = 0, .du = 0.5, .dv = 0.5,
           .tcc = 0, .tfx = 2, .clut_row = 0},
  };
  return sc;
}

// Fixed-function blends over a background whose left half has alpha 255 and right half 0.
uint8_t halves(uint32_t x, uint32_t) { return x < 320 ? 255 : 0; }

scene fixed_blends() {
  scene sc;
  sc.surfaces.push_back(picture(4, halves));
  struct case_ {
    uint8_t A, B, C, D, fix, alpha;
  };
  // Alphas and FIX of 0, 1/4, 1/2, 3/4 or 1 and colours in steps of 4: every result is whole.
  static constexpr case_ cases[] = {
      {DL_BLEND_CS, DL_BLEND_CD, DL_BLEND_AS, DL_BLEND_CD, 0, 32},      // the usual mix
      {DL_BLEND_CS, DL_BLEND_CD, DL_BLEND_AS, DL_BLEND_CD, 0, 96},
      {DL_BLEND_CS, DL_BLEND_ZERO, DL_BLEND_FIX, DL_BLEND_CD, 64, 128},  // add half
      {DL_BLEND_ZERO, DL_BLEND_CS, DL_BLEND_FIX, DL_BLEND_CD, 128, 128},  // Cd - Cs
      {DL_BLEND_CS, DL_BLEND_CD, DL_BLEND_FIX, DL_BLEND_ZERO, 32, 128},  // (Cs - Cd) / 4, below 0 too
      {DL_BLEND_CD, DL_BLEND_CS, DL_BLEND_AD, DL_BLEND_CS, 0, 128},      // Ad 1 on the left, 0 on the right
      {DL_BLEND_CD, DL_BLEND_ZERO, DL_BLEND_AS, DL_BLEND_ZERO, 0, 96},   // Cd * 3/4
      {DL_BLEND_ZERO, DL_BLEND_CD, DL_BLEND_AS, DL_BLEND_CD, 0, 32},     // Cd * (1 - 1/4)
      {DL_BLEND_CS, DL_BLEND_CS, DL_BLEND_AS, DL_BLEND_CD, 0, 96},       // Cd
      {DL_BLEND_CD, DL_BLEND_ZERO, DL_BLEND_FIX, DL_BLEND_CS, 64, 128},  // Cs + Cd / 2
  };
  int row = 0;
  for (const case_& c : cases) {
    sc.steps.push_back(prim{.x = 280, .y = 10 + row * 24, .w = 80, .h = 20, .colour = {200, 100, 40, c.alpha},
                            .blend = 1, .A = c.A, .B = c.B, .C = c.C, .D = c.D, .fix = c.fix});
    ++row;
  }
  // Blending off: the selectors do not matter.
  sc.steps.push_back(prim{.x = 280, .y = 10 + row * 24, .w = 80, .h = 20, .colour = {8, 12, 16, 128}, .A = 3,
                          .B = 3, .C = 3, .D = 3});
  return sc;
}

// Alpha above 1.0 and blends fixed function cannot do, blended in the shader.
uint8_t alpha_ramp(uint32_t x, uint32_t y) { return uint8_t((x * 5 + y) & 0xFF); }

scene shader_blends() {
  scene sc;
  sc.surfaces.push_back(picture(5, alpha_ramp));
  texture t{8, 8, DL_TEX_DIRECT, bytes(8 * 8 * 4)};
  for (int i = 0; i < 64; ++i) {
    uint8_t* q = &t.texels[size_t(i) * 4];
    q[0] = uint8_t(i * 4);
    q[1] = uint8_t(255 - i * 3);
    q[2] = uint8_t(i * 13);
    q[3] = uint8_t(0x90 + i);  // 1.125 .. 1.6
  }
  sc.textures.push_back(t);
  sc.steps = {
      // (Cs - Cd) * As + Cd with As up to 1.6: past the source colour, clamped
      prim{.x = 40, .y = 40, .w = 64, .h = 64, .colour = {0, 0, 0, 0x80}, .tex = 0, .du = 0.125, .dv = 0.125,
           .tfx = 1, .blend = 1, .shader_blend = 1},
      // Cs + (Cs - Cd) * As (no fixed-function form), over the first: reads what the first wrote
      prim{.x = 80, .y = 60, .w = 64, .h = 64, .colour = {0, 0, 0, 0x80}, .tex = 0, .du = 0.125, .dv = 0.125,
           .tfx = 1, .blend = 1, .A = DL_BLEND_CS, .B = DL_BLEND_CD, .C = DL_BLEND_AS, .D = DL_BLEND_CS,
           .shader_blend = 1},
      // (Cd - Cs) * Ad + Cs over a ramp of destination alphas
      prim{.x = 200, .y = 40, .w = 120, .h = 30, .colour = {90, 180, 30, 0x70}, .blend = 1, .A = DL_BLEND_CD,
           .B = DL_BLEND_CS, .C = DL_BLEND_AD, .D = DL_BLEND_CS, .shader_blend = 1},
      // FIX 1.5
      prim{.x = 200, .y = 80, .w = 120, .h = 30, .colour = {90, 180, 30, 0x70}, .blend = 1, .C = DL_BLEND_FIX,
           .fix = 0xC0, .shader_blend = 1},
      // an ordinary prim after them on the same target
      prim{.x = 100, .y = 100, .w = 20, .h = 20, .colour = {250, 250, 250, 0x80}},
  };
  return sc;
}

// Prims the renderer cannot draw are left out; those around them are drawn.
scene left_out() {
  scene sc;
  sc.surfaces.push_back(picture(6, opaque));
  sc.steps = {
      prim{.x = 10, .y = 10, .w = 40, .h = 40, .colour = {255, 0, 0, 128}},
      prim{.x = 30, .y = 30, .w = 40, .h = 40, .colour = {0, 255, 0, 64 + 32}, .blend = 1, .A = DL_BLEND_CS,
           .B = DL_BLEND_ZERO, .C = DL_BLEND_AS, .D = DL_BLEND_CS, .left_out = true},  // Cs * (1 + As)
      prim{.x = 50, .y = 50, .w = 40, .h = 40, .colour = {0, 0, 255, 128}, .target = 2},  // no such surface
      prim{.x = 70, .y = 70, .w = 40, .h = 40, .colour = {255, 255, 255, 128}},
  };
  return sc;
}

// Copies between surfaces and within one, between drawing; circuit 2 shows the first surface.
scene copies() {
  scene sc;
  sc.surfaces.push_back(picture(7, opaque));
  sc.surfaces.push_back(picture(8, opaque));
  sc.steps = {
      prim{.x = 10, .y = 10, .w = 100, .h = 60, .colour = {255, 0, 0, 128}},
      dl_copy{0, 1, 0, 0, 300, 200, 200, 120},
      prim{.x = 320, .y = 210, .w = 30, .h = 30, .colour = {0, 255, 0, 128}, .target = 1},
      dl_copy{1, 1, 300, 200, 303, 202, 200, 120},  // overlapping itself
      dl_copy{0, 1, 0, 300, 560, 20, 200, 50},      // reaches past the right edge
      prim{.x = 20, .y = 20, .w = 40, .h = 40, .colour = {0, 0, 255, 128}},  // after: not in surface 1
  };
  sc.circuit[0] = {1, 1, 0, 0, 0, 0, W, H, 3, 0, 0};
  sc.circuit[1] = {1, 0, 0, 0, 0, 0, W, H, 3, 0, 0};
  sc.alp = 0x80;
  return sc;
}

// Two surfaces to show; the first with alphas across the range.
scene two_surfaces() {
  scene sc;
  sc.surfaces.push_back(picture(9, alpha_ramp));
  sc.surfaces.push_back(picture(10, opaque));
  sc.bgcolor = 0x1E140A;
  return sc;
}

scene circuits_mixed() {
  scene sc = two_surfaces();
  sc.circuit[1] = {1, 1, 5, 7, 20, 10, 600, 400, 3, 0, 0};
  sc.alp = 0x60;
  return sc;
}

scene circuits_own_alpha() {
  scene sc = circuits_mixed();
  sc.mmod = 0;
  return sc;
}

scene circuit1_off() {
  scene sc = two_surfaces();
  sc.circuit[0] = {};
  sc.circuit[1] = {1, 1, 0, 0, 40, 30, 500, 300, 3, 0, 0};
  return sc;
}

scene circuit1_off_slbg() {
  scene sc = circuit1_off();
  sc.slbg = 1;
  return sc;
}

scene circuit1_part_slbg() {
  scene sc = circuit1_off();
  sc.circuit[0] = {1, 0, 16, 8, 100, 50, 300, 200, 3, 0, 0};
  sc.slbg = 1;
  sc.mmod = 0;
  return sc;
}

// Circuit 1 magnified twice across (MAGH 1) and shown on two lines per line (interlaced field),
// placed one pixel left and two lines above the screen.
scene circuit_magnified() {
  scene sc = two_surfaces();
  sc.circuit[0] = {1, 1, 32, 10, -1, -2, W, H, 1, 0, 1};
  sc.circuit[1] = {1, 0, 0, 0, 0, 0, W, H, 3, 0, 0};
  sc.alp = 0xB4;
  return sc;
}

scene with_overlay() {
  scene sc;
  sc.surfaces.push_back(picture(13, opaque));
  sc.steps = {prim{.x = 200, .y = 150, .w = 240, .h = 148, .colour = {200, 40, 80, 128}}};
  bytes ov = picture(11, opaque);
  // Quadrants of alpha 255, 128, 32 and 0.
  for (uint32_t y = 0; y < H; ++y)
    for (uint32_t x = 0; x < W; ++x) ov[(size_t(y) * W + x) * 4 + 3] = y < 224 ? (x < 320 ? 255 : 128) : (x < 320 ? 32 : 0);
  sc.overlay = std::move(ov);
  return sc;
}

struct named_scene {
  const char* name;
  scene (*make)();
};
const named_scene scenes[] = {
    {"Untextured", untextured},
    {"DirectTextures", direct_textures},
    {"Palettes", palettes},
    {"FixedBlends", fixed_blends},
    {"ShaderBlends", shader_blends},
    {"LeftOut", left_out},
    {"Copies", copies},
    {"CircuitsMixed", circuits_mixed},
    {"CircuitsOwnAlpha", circuits_own_alpha},
    {"Circuit1Off", circuit1_off},
    {"Circuit1OffSlbg", circuit1_off_slbg},
    {"Circuit1PartSlbg", circuit1_part_slbg},
    {"CircuitMagnified", circuit_magnified},
    {"Overlay", with_overlay},
};

// ---- Rendering against the model ---------------------------------------------------------------------

class DlGpuScene : public DlGpuTest, public ::testing::WithParamInterface<std::tuple<size_t, int>> {};

TEST_P(DlGpuScene, MatchesTheModel) {
  const auto [index, scale] = GetParam();
  const scene sc = scenes[index].make();
  gpu_renderer gpu(device_, {scale, 1});
  ASSERT_NE(gpu.get(), nullptr) << gpu.why();
  if (sc.overlay) {
    ASSERT_EQ(dl_gpu_set_overlay(gpu.get(), sc.overlay->data()), 0);
  }
  const auto frame = build(sc, gpu.cache());
  int result = 0;
  const bytes got = gpu.read(*frame, &result);
  model m{uint32_t(scale)};
  bool left = false;
  const bytes want = m.run(sc, &left);
  EXPECT_EQ(result, left ? -1 : 0);
  EXPECT_EQ(differences(got, want, W * uint32_t(scale)), "");
}

INSTANTIATE_TEST_SUITE_P(Scenes, DlGpuScene,
                         ::testing::Combine(::testing::Range<size_t>(0, std::size(scenes)), ::testing::Values(1, 2)),
                         [](const auto& info) {
                           return std::string(scenes[std::get<0>(info.param)].name) + "_Scale" +
                                  std::to_string(std::get<1>(info.param));
                         });

// Surfaces keep their pictures from frame to frame; a texture is uploaded once, drawn from its GPU
// copy afterwards, and released after 120 frames without use. The first frame is only submitted:
// what it drew shows in the second one's read-back.
TEST_F(DlGpuTest, SurfacesAndTexturesLastAcrossFrames) {
  gpu_renderer gpu(device_, {2, 1});
  ASSERT_NE(gpu.get(), nullptr) << gpu.why();
  model m(2);
  scene first = direct_textures();
  std::vector<int32_t> entries;
  auto f1 = build(first, gpu.cache(), &entries);
  EXPECT_EQ(dl_gpu_render_submit(gpu.get(), f1.get(), &gpu.cache()), 0);
  m.run(first);
  const dl_tex_entry& e = gpu.cache().entries[size_t(entries[0])];
  EXPECT_EQ(e.pixels, nullptr) << "the texels stay on the CPU after the upload";
  ASSERT_NE(e.gpu, nullptr);

  // Frame 2 draws the same entry elsewhere and nothing over frame 1's prims. The scene's own texture
  // list only serves the model now.
  scene second = first;
  second.number = 2;
  second.steps = {prim{.x = 400, .y = 300, .w = 64, .h = 32, .colour = {0x80, 0x80, 0x80, 0x80}, .tex = 0,
                       .du = 0.5, .dv = 0.5, .tfx = 0}};
  std::unique_ptr<dl_frame> f2;
  {
    dl_tex scratch;  // builds the vertices and batch; its entry is swapped for the cached one
    dl_tex_init(&scratch);
    f2 = build(second, scratch);
    dl_tex_free(&scratch);
  }
  f2->batches.data[0].texture = entries[0];
  gpu.cache().entries[size_t(entries[0])].last_frame = 2;
  int result = -2;
  bytes got = gpu.read(*f2, &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(differences(got, m.run(second), W * 2), "");

  // Frame 123 is the 121st without the texture: it is evicted and its GPU copy released.
  scene third = second;
  third.number = 123;
  third.steps.clear();
  std::unique_ptr<dl_frame> f3;
  {
    dl_tex scratch;
    dl_tex_init(&scratch);
    f3 = build(third, scratch);
    dl_tex_free(&scratch);
  }
  got = gpu.read(*f3, &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(differences(got, m.run(third), W * 2), "") << "the surfaces still hold both frames' prims";
  EXPECT_EQ(gpu.cache().entries[size_t(entries[0])].used, 0);
  EXPECT_EQ(gpu.cache().entries[size_t(entries[0])].gpu, nullptr);
  EXPECT_TRUE(gpu.cache().release.empty());
}

// With merging off, a second circuit one line below the first on the same picture shows the same
// lines, so the output is the picture itself; merged, each line mixes with the one above it.
TEST_F(DlGpuTest, MergeOffAlignsTheSecondCircuit) {
  scene sc;
  sc.surfaces.push_back(picture(12, opaque));
  sc.circuit[1] = {1, 0, 0, 0, 0, 1, W, H, 3, 0, 0};
  sc.alp = 0x80;
  for (uint32_t merge : {0u, 1u}) {
    SCOPED_TRACE(merge ? "merged" : "not merged");
    gpu_renderer gpu(device_, {1, merge});
    ASSERT_NE(gpu.get(), nullptr) << gpu.why();
    const auto f = build(sc, gpu.cache());
    int result = -2;
    const bytes got = gpu.read(*f, &result);
    EXPECT_EQ(result, 0);
    model m(1, merge);
    EXPECT_EQ(differences(got, m.run(sc), W), "");
    if (merge) {
      EXPECT_NE(got, *sc.surfaces[0]);
    } else {
      EXPECT_EQ(differences(got, *sc.surfaces[0], W), "");
    }
  }
}

TEST_F(DlGpuTest, ScaleIsClampedToOneToEight) {
  struct case_ {
    int32_t asked;
    uint32_t w, h;
  };
  for (const case_& c : {case_{-3, 640, 448}, case_{0, 640, 448}, case_{1, 640, 448}, case_{2, 1280, 896},
                         case_{8, 5120, 3584}, case_{9, 5120, 3584}}) {
    SCOPED_TRACE(c.asked);
    gpu_renderer g(device_, {c.asked, 1});
    ASSERT_NE(g.get(), nullptr) << g.why();
    uint32_t w = 0, h = 0;
    EXPECT_NE(dl_gpu_output(g.get(), &w, &h), nullptr);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
  }
}

TEST_F(DlGpuTest, PipelinesAreCachedByBlendState) {
  gpu_renderer g(device_, {1, 1});
  ASSERT_NE(g.get(), nullptr) << g.why();
  const uint8_t mix[5] = {1, DL_BLEND_CS, DL_BLEND_CD, DL_BLEND_AS, DL_BLEND_CD};
  const uint8_t off_a[5] = {0, 1, 2, 1, 0}, off_b[5] = {0, 0, 0, 2, 2};
  SDL_GPUGraphicsPipeline* p = draw_pipeline(g.get(), mix);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(draw_pipeline(g.get(), mix), p);
  SDL_GPUGraphicsPipeline* off = draw_pipeline(g.get(), off_a);
  ASSERT_NE(off, nullptr);
  EXPECT_EQ(draw_pipeline(g.get(), off_b), off) << "with blending off the selectors do not matter";
  const uint8_t inexpressible[5] = {1, DL_BLEND_CD, DL_BLEND_ZERO, DL_BLEND_FIX, DL_BLEND_CD};
  EXPECT_EQ(draw_pipeline(g.get(), inexpressible), nullptr);

  // Two states are cached; 30 more fill the cache, after which a new state has no pipeline.
  int made = 2;
  uint8_t next[5] = {1, 0, 0, 0, 0};
  for (uint8_t a = 0; a < 3 && made < int(DL_GPU_MAX_PIPELINES) + 1; ++a)
    for (uint8_t b = 0; b < 3 && made < int(DL_GPU_MAX_PIPELINES) + 1; ++b)
      for (uint8_t c = 0; c < 3 && made < int(DL_GPU_MAX_PIPELINES) + 1; ++c)
        for (uint8_t d = 0; d < 3 && made < int(DL_GPU_MAX_PIPELINES) + 1; ++d) {
          const uint8_t s[5] = {1, a, b, c, d};
          dl_blend_factors f;
          if (!dl_blend_map(a, b, c, d, &f) || std::memcmp(s, mix, 5) == 0) continue;
          std::memcpy(next, s, 5);
          if (made < int(DL_GPU_MAX_PIPELINES)) {
            EXPECT_NE(draw_pipeline(g.get(), s), nullptr);
          }
          ++made;
        }
  EXPECT_EQ(draw_pipeline(g.get(), next), nullptr) << "a 33rd state";
  EXPECT_EQ(draw_pipeline(g.get(), mix), p) << "cached states stay";
}

// ---- The blend mapping, without a GPU -----------------------------------------------------------------

// The value of a blend factor for one colour channel.
struct sample {
  double cs, cd, as, ad, k;  // colours, alphas and the constant, 0..1
};

double factor_value(SDL_GPUBlendFactor f, const sample& s) {
  switch (f) {
    case SDL_GPU_BLENDFACTOR_ZERO: return 0;
    case SDL_GPU_BLENDFACTOR_ONE: return 1;
    case SDL_GPU_BLENDFACTOR_SRC_COLOR: return s.cs;
    case SDL_GPU_BLENDFACTOR_ONE_MINUS_SRC_COLOR: return 1 - s.cs;
    case SDL_GPU_BLENDFACTOR_DST_COLOR: return s.cd;
    case SDL_GPU_BLENDFACTOR_ONE_MINUS_DST_COLOR: return 1 - s.cd;
    case SDL_GPU_BLENDFACTOR_SRC_ALPHA: return s.as;
    case SDL_GPU_BLENDFACTOR_ONE_MINUS_SRC_ALPHA: return 1 - s.as;
    case SDL_GPU_BLENDFACTOR_DST_ALPHA: return s.ad;
    case SDL_GPU_BLENDFACTOR_ONE_MINUS_DST_ALPHA: return 1 - s.ad;
    case SDL_GPU_BLENDFACTOR_CONSTANT_COLOR: return s.k;
    case SDL_GPU_BLENDFACTOR_ONE_MINUS_CONSTANT_COLOR: return 1 - s.k;
    case SDL_GPU_BLENDFACTOR_SRC_ALPHA_SATURATE: return std::min(s.as, 1 - s.ad);
    default: return std::nan("");
  }
}

double fixed_function(const dl_blend_factors& f, const sample& s) {
  const double src = s.cs * factor_value(f.src, s), dst = s.cd * factor_value(f.dst, s);
  switch (f.op) {
    case SDL_GPU_BLENDOP_ADD: return src + dst;
    case SDL_GPU_BLENDOP_SUBTRACT: return src - dst;
    case SDL_GPU_BLENDOP_REVERSE_SUBTRACT: return dst - src;
    default: return std::nan("");
  }
}

double gs_formula(uint8_t a, uint8_t b, uint8_t c, uint8_t d, const sample& s) {
  auto pick = [&](uint8_t sel) { return sel == DL_BLEND_CS ? s.cs : sel == DL_BLEND_CD ? s.cd : 0.0; };
  const double k = c == DL_BLEND_AS ? s.as : c == DL_BLEND_AD ? s.ad : s.k;
  return (pick(a) - pick(b)) * k + pick(d);
}

const sample samples[] = {
    {0.71, 0.23, 0.37, 0.83, 0.59}, {0.12, 0.94, 0.66, 0.27, 0.41}, {0.55, 0.61, 0.08, 0.49, 0.91},
    {0.33, 0.18, 0.77, 0.62, 0.14}, {0.89, 0.47, 0.52, 0.06, 0.73},
};

bool reproduces(const dl_blend_factors& f, uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  for (const sample& s : samples)
    if (!(std::fabs(fixed_function(f, s) - gs_formula(a, b, c, d, s)) < 1e-12)) return false;
  return true;
}

// Whether any fixed-function state reproduces the formula: a search over every factor pair and
// operation, which decides independently of the mapping which combinations have a form.
bool some_state_reproduces(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  static constexpr SDL_GPUBlendOp ops[] = {SDL_GPU_BLENDOP_ADD, SDL_GPU_BLENDOP_SUBTRACT,
                                           SDL_GPU_BLENDOP_REVERSE_SUBTRACT};
  for (int fs = SDL_GPU_BLENDFACTOR_ZERO; fs <= SDL_GPU_BLENDFACTOR_SRC_ALPHA_SATURATE; ++fs)
    for (int fd = SDL_GPU_BLENDFACTOR_ZERO; fd <= SDL_GPU_BLENDFACTOR_SRC_ALPHA_SATURATE; ++fd)
      for (SDL_GPUBlendOp op : ops)
        if (reproduces({SDL_GPUBlendFactor(fs), SDL_GPUBlendFactor(fd), op}, a, b, c, d)) return true;
  return false;
}

TEST(DlGpuNew, WithoutADeviceSaysSoInTheMessage) {
  char why[64] = "";
  EXPECT_EQ(dl_gpu_new(nullptr, {}, why, sizeof why), nullptr);
  EXPECT_STREQ(why, "GPU resources: no GPU device");
}

TEST(DlBlendMap, EverySelectorCombination) {
  int expressible = 0;
  for (uint8_t a = 0; a < 3; ++a)
    for (uint8_t b = 0; b < 3; ++b)
      for (uint8_t c = 0; c < 3; ++c)
        for (uint8_t d = 0; d < 3; ++d) {
          SCOPED_TRACE(::testing::Message() << "A " << int(a) << " B " << int(b) << " C " << int(c) << " D " << int(d));
          dl_blend_factors f{};
          const bool mapped = dl_blend_map(a, b, c, d, &f);
          EXPECT_EQ(mapped, some_state_reproduces(a, b, c, d));
          if (mapped) {
            ++expressible;
            EXPECT_TRUE(reproduces(f, a, b, c, d));
          }
        }
  EXPECT_EQ(expressible, 69) << "all but the twelve that scale a colour by 1 + C";

  dl_blend_factors f{};
  ASSERT_TRUE(dl_blend_map(DL_BLEND_CS, DL_BLEND_CD, DL_BLEND_AS, DL_BLEND_CD, &f));
  EXPECT_EQ(f.src, SDL_GPU_BLENDFACTOR_SRC_ALPHA);
  EXPECT_EQ(f.dst, SDL_GPU_BLENDFACTOR_ONE_MINUS_SRC_ALPHA);
  EXPECT_EQ(f.op, SDL_GPU_BLENDOP_ADD);
}

// ---- The Metal form of the shaders, without a GPU ----------------------------------------------------

// Metal binds fragment samplers by index: slot i of SDL_BindGPUFragmentSamplers is [[texture(i)]] and
// [[sampler(i)]], and uniform block 0 is [[buffer(0)]]. The renderer binds (texture, CLUT, destination
// copy) and (circuit 1, circuit 2) in that order, so the Metal source must give each the same index;
// a translator numbering resources by first use would swap the circuits.
TEST(DlShaders, MetalSourceNumbersResourcesInTheRenderersSlotOrder) {
  const struct {
    const char* name;
    const dl_shader_code& code;
    std::vector<std::string> slots;
  } shaders[] = {
      {"draw vertex", dl_shader_draw_vert(), {}},
      {"draw fragment", dl_shader_draw_frag(), {"tex", "clut", "dest"}},
      {"display fragment", dl_shader_display_frag(), {"fb1", "fb2"}},
  };
  for (const auto& s : shaders) {
    SCOPED_TRACE(s.name);
    const std::string msl(s.code.msl, s.code.msl_size);
    const size_t entry = msl.find(" main0(");
    ASSERT_NE(entry, std::string::npos);
    const size_t body = msl.find('{', entry);
    ASSERT_NE(body, std::string::npos);
    const std::string params = msl.substr(entry, body - entry);  // the entry point's parameters
    EXPECT_NE(params.find("[[buffer(0)]]"), std::string::npos) << params;
    for (size_t i = 0; i < s.slots.size(); ++i) {
      const std::string n = std::to_string(i);
      EXPECT_NE(params.find(" " + s.slots[i] + " [[texture(" + n + ")]]"), std::string::npos)
          << s.slots[i] << " is not texture " << n << " in: " << params;
      EXPECT_NE(params.find(" " + s.slots[i] + "Smplr [[sampler(" + n + ")]]"), std::string::npos)
          << s.slots[i] << " is not sampler " << n << " in: " << params;
    }
  }
}

// ---- A picture for people ----------------------------------------------------------------------------

// A rendered frame written as a PNG (kept with BRC_KEEP_TEMP=1 for looking at).
TEST_F(DlGpuTest, FrameAsPng) {
  brc_test::temp_dir dir;
  gpu_renderer gpu(device_, {1, 1});
  ASSERT_NE(gpu.get(), nullptr) << gpu.why();
  scene sc = direct_textures();
  sc.steps.push_back(prim{.x = 400, .y = 200, .w = 200, .h = 200, .colour = {255, 255, 255, 128}});
  sc.steps.push_back(prim{.x = 420, .y = 220, .w = 160, .h = 160, .colour = {0, 0, 0, 128}, .tex = 0,
                          .du = 0.1, .dv = 0.05, .tfx = 1});
  const auto f = build(sc, gpu.cache());
  int result = -2;
  const bytes got = gpu.read(*f, &result);
  ASSERT_EQ(result, 0);
  const std::string path = dir.file("frame.png").string();
  ASSERT_EQ(png_write_rgba(path.c_str(), got.data(), W, H), 0);

  const brc_test::stored_png png = brc_test::read_stored_png(path);
  EXPECT_EQ(png.w, W);
  EXPECT_EQ(png.h, H);
  ASSERT_EQ(png.rgb.size(), size_t(W) * H * 3);
  model m(1);
  const bytes want = m.run(sc);
  // A background pixel, an untextured one (white at full alpha over the background), a texel.
  for (const auto& [x, y] : {std::pair{0u, 0u}, std::pair{405u, 205u}, std::pair{500u, 300u}, std::pair{639u, 447u}}) {
    SCOPED_TRACE(::testing::Message() << x << ", " << y);
    const size_t i = size_t(y) * W + x;
    EXPECT_EQ(png.at(x, y)[0], want[i * 4]);
    EXPECT_EQ(png.at(x, y)[1], want[i * 4 + 1]);
    EXPECT_EQ(png.at(x, y)[2], want[i * 4 + 2]);
  }
}

}  // namespace dl_gpu_test
