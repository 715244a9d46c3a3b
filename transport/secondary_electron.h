// What a secondary electron (a Compton recoil electron, a pair electron or
// positron) emits on its way to rest, as the photon transport needs it: a few
// bremsstrahlung photons, each with where it leaves from, its energy, the
// number of photons it stands for per electron, and its angular density about
// a direction. The transport asks an electron model and never looks inside
// it, so that a model which follows the electron in condensed-history steps
// can take the place of the thick-target emission at the starting point.
#pragma once

#include <utility>
#include <vector>

#include "transport/air_data.h"
#include "transport/electron_data.h"
#include "transport/electron_track.h"
#include "transport/material_data.h"
#include "transport/random.h"

namespace talmero::lbrf {

struct SecondaryElectron {
  double T = 0;                            // kinetic energy, MeV
  double direction[3] = {0, 0, 1};         // unit vector
  const MaterialData* material = nullptr;  // where it is set in motion
};

// One emitted photon. Its angular density per unit cosine about `axis` is
// BremsstrahlungAngularDensity(b, mu) (b = 0: isotropic).
struct ElectronEmission {
  double offset[3] = {0, 0, 0};  // from the electron's starting point, cm
  double energy = 0;             // MeV
  double number = 0;             // photons per electron this emission stands for
  double axis[3] = {0, 0, 1};
  double b = 0;
};

class SecondaryElectronModel {
public:
  virtual ~SecondaryElectronModel() = default;
  // Appends the emissions of one electron to `out`.
  virtual void Emit(const SecondaryElectron& electron, RandomState& r,
                    std::vector<ElectronEmission>& out) const = 0;
};

// The thick-target model of bremsstrahlung.h: one photon at the starting
// point, along the electron's direction, with the air's radiation yield times
// the material's yield factor.
class StartingPointBremsstrahlung final : public SecondaryElectronModel {
public:
  explicit StartingPointBremsstrahlung(const AirData& air) : air_(air) {}
  void Emit(const SecondaryElectron& electron, RandomState& r,
            std::vector<ElectronEmission>& out) const override;

private:
  const AirData& air_;
};

// The emission along the electron's condensed-history track
// (electron_track.h): one weighted photon per track, from the point of the
// track that emits it, about the electron's direction there. The track is
// followed in dry air at the density of the medium it starts in; in another
// medium (a wall, the ground, a shield) the air's mass stopping powers and
// multiple scattering stand for the medium's and the emission is scaled by
// the medium's yield factor, as in the starting-point model.
class CondensedHistoryBremsstrahlung final : public SecondaryElectronModel {
public:
  explicit CondensedHistoryBremsstrahlung(ElectronData data,
                                          const ElectronTrackSettings& settings = {})
      : data_(std::move(data)), settings_(settings) {}
  void Emit(const SecondaryElectron& electron, RandomState& r,
            std::vector<ElectronEmission>& out) const override;

private:
  ElectronData data_;
  ElectronTrackSettings settings_;
};

// No emission at all (bremsstrahlung left out).
class NoElectronEmission final : public SecondaryElectronModel {
public:
  void Emit(const SecondaryElectron&, RandomState&, std::vector<ElectronEmission>&) const override {
  }
};

}  // namespace talmero::lbrf
