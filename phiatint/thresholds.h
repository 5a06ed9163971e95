// The numerical thresholds of phiatint's decisions, each with what it decides and the test that
// pins it (tests/phiatint/...). Tolerances are relative: to the operator's scale (the largest
// row sum of magnitudes, at least 1), to a norm, or to the measured rounding of the quantity.
#pragma once

#include <cstddef>

namespace phiatint {

// --- The transition operator and the Sobolev exponent (sobolev/) ---

// The most unknowns (window points times r^2) of the transition operator's dense eigenproblem
// (its symmetric part has about half of them). sobolev_test Exponents.TooLargeRefused.
inline constexpr long long maxtransitionunknowns = 2500;
// An eigenvalue of T within this (times the scale) of 1 is the eigenvalue 1.
// sobolev_test Exponents.NonConvergingMasksReported, Exponents.NoNumberWhereThereIsNone.
inline constexpr double onetolerance = 1e-6;
// The Gram symbol's least eigenvalue over its greatest above this: the shifts of phi are stable
// and v0 = w * (delta I). sobolev_test Exponents.KnownValue (Zwart-Powell: dependent shifts).
inline constexpr double stabletolerance = 1e-13;
// Where that ratio is 0 only within rounding and an exponent above the sum rules stands on it
// (1-D, r = 1), it is taken again in 60 digits from the eigenvector at 1. The symbol's least value
// is a square near a zero, so a mask within rounding (1e-16) of one with dependent shifts has a
// ratio of about (100 x 1e-16)^2 or less: at most this, the shifts are not stable, above it they
// are. sobolev_test Exponents.StabilityWithinRoundingOnlyWithoutSumRules.
inline constexpr double gramroundingzero = 1e-26;
// The grid of xi on which the Gram symbol is evaluated in one dimension.
inline constexpr int gramgrid1d = 360;
// ... below minus this: Phi is not positive semidefinite, so it is no autocorrelation.
// neardegenerate_test NearDegenerate.EigenvalueOneNotSimple.
inline constexpr double semidefinitetolerance = 1e-8;
// An element of the eigenspace of 1 (where 1 is not simple) with a residual above this is a
// generalised eigenvector, no autocorrelation. neardegenerate_test NearDegenerate.EigenvalueOneNotSimple.
inline constexpr double eigenspaceresidual = 1e-8;
// A distance of v0 from an invariant subspace within this multiple of its measured rounding is
// rounding (v0 lies in the subspace). neardegenerate_test NearDegenerate.DependentShiftsOfAStretchedSpline.
inline constexpr double noisefactor = 10;
// ... beyond this multiple, v0 reaches the cluster; in between rounding decides and only a
// bound stands. neardegenerate_test NearDegenerate.PerturbedCubicBSplineKeepsTwoSumRules.
inline constexpr double reachmargin = 100;
// A distance in the Schur form of T above this multiple of every distance passed there is no
// rounding, even where the perturbed form disagrees: rounding decides, only a bound stands.
// neardegenerate_test NearDegenerate.ReachedClusterTheFormsDisagreeOn.
inline constexpr double jumpfactor = 1000;
// v0 whose rounding is above this (relative to its norm) drowns: no K beyond it.
// sobolev_test Exponents.HighOrderSplinesBoundedHonestly.
inline constexpr double drownlevel = 1e-4;
// Eigenvalue moduli below this, times the scale, are not resolved in double.
// sobolev_test Exponents.HighOrderSplinesBoundedHonestly.
inline constexpr double sobolevresolution = 1e-12;
// Moduli within this ratio of their neighbour above belong to its cluster.
// sobolev_test Exponents.KnownValue (GHM: -0.05 twice).
inline constexpr double clustergap = 1e-3;
// rho's cluster may move by this much (relative) between the Schur forms of T and of T
// perturbed; more, and rho is a bound. sobolev_test Exponents.HighOrderSplinesBoundedHonestly.
inline constexpr double resolvedchange = 1e-3;
// A cluster reached whose moduli give exponents further apart than this (the last digit printed)
// gives a bound; an exponent above the sum rules by more is one rounding hid a component from.
// neardegenerate_test NearDegenerate.RoundedPerturbationsBoundedBySumRules.
inline constexpr double exponentresolution = 5e-7;
// A modulus within this (relative) of sigma^-k is the eigenvalue that a sum rule brings.
// neardegenerate_test NearDegenerate.RoundedPerturbationsBoundedBySumRules.
inline constexpr double polynomialeigenvalue = 1e-6;
// The perturbation of the second Schur form, in unit roundoffs (relative to the norm).
// sobolev_test Exponents.KnownValue.
inline constexpr double perturbation = 1;
// K is raised at most this often past one above the sum rules; T applied at most maxsteps
// times to bring v0 into the window. sobolev_test Exponents.HighOrderSplinesBoundedHonestly.
inline constexpr int maxraises = 8;
inline constexpr int maxsteps = 64;

// The decision of what T^n v0 reaches taken again in 60 digits (sobolev/exactreach.h): for masks
// whose coefficients are dyadic rationals of at most exactbits significant bits, on at most
// exactmaxunknowns symmetric unknowns. Newton steps (at most exactsteps) refine the eigenpair at 1
// and the left invariant subspaces until their residuals are below exactresidual (relative to
// the scale); a distance below exactzero, or within exactmargin of the subspace's own error (its
// residual over the gap to the eigenvalues in front), is zero; an eigenvalue nearest 1 farther
// than exactonetolerance from it is not 1.
// neardegenerate_test NearDegenerate.PerturbedHermitePairKeepsOneSumRule, NearDegenerate.CosetSumsApart.
inline constexpr int exactbits = 41;
// The clusters of the extended decision are separated by this relative gap, finer than clustergap.
inline constexpr double exactclustergap = 1e-7;
inline constexpr long long exactmaxunknowns = 400;
inline constexpr int exactsteps = 10;
inline constexpr double exactresidual = 1e-52;
inline constexpr double exactzero = 1e-45;
inline constexpr double exactmargin = 1e6;
inline constexpr double exactonetolerance = 1e-45;

// --- The Hölder exponent (holder/) ---

// A closed bracket agrees to this; its line is one number. holder_test Holder.BracketsHoldTheKnownExponents.
inline constexpr double holdertolerance = 1e-6;
// A bracket wider than this says why it did not close. holder_test Holder.ReportLine.
inline constexpr double widebracket = 1e-3;
// A singular value below this times the operators' size adds no direction to the invariant
// closure of the difference stencils. holder_test Holder.RefusesWhatItCannotVouchFor.
inline constexpr double holderranktolerance = 1e-9;
// The restricted T_e must keep their subspace to this, relative to their size, else the closure
// was cut short by rounding. holder_test Holder.RefusesWhatItCannotVouchFor.
inline constexpr double holderleak = 1e-8;
// A joint spectral radius within this of 1 counts as 1: no positive exponent (the Haar box).
// holder_test Holder.RefusesWhatItCannotVouchFor.
inline constexpr double holderatleastone = 1 - 1e-10;
// The largest restricted space the search takes on. holder_test Holder.RefusesWhatItCannotVouchFor.
inline constexpr int holdermaxdimension = 64;
// Below this times the size of the restricted operators, rounding hides the joint spectral
// radius. holder_test Holder.BracketsHoldTheKnownExponents (B-splines).
inline constexpr double holderresolution = 1e-13;
// Products whose rho^(1/length) is within this of the best are candidates too.
// holder_test Holder.JointSpectralRadiusBrackets.
inline constexpr double jsrtietolerance = 1e-9;
// A vertex image with polytope norm above 1 + this becomes a vertex. holder_test Holder.PolytopeNorms.
inline constexpr double jsrvertextolerance = 1e-9;
// The polytope's vertex budget: growing m vertices costs about d n^2 m^2 (the LPs), kept below
// jsrvertexwork, between the two bounds; jsrpolytopework bounds what the LPs cost (pricing and
// factorisations, or tableau entries times pivots) over every polytope grown for one bracket
// (db19 needs 2.7e10), jsroperatorwork the operator norm in an unclosed one. Counted, not timed.
// holder_test Holder.BracketsHoldTheKnownExponents, Holder.LongProductsAndFamiliesClose.
inline constexpr double jsrvertexwork = 2e10;
inline constexpr double jsrpolytopework = 3e10;
inline constexpr double jsroperatorwork = 2e9;
inline constexpr int jsrminvertices = 100, jsrmaxvertices = 3000;
// A polytope that closes only in a flat subspace the B_e do not keep, and not again with the
// missing directions, is grown once more for the A_e divided by 1 + this (with a work budget of
// its own, jsrpolytopework): the bracket is then log_d(1 + this) wide. holder_test
// Holder.FlatPolytopeClosesForTheRelaxedMatrices (db16).
inline constexpr double jsrrelaxation = 1e-5;
// Lyndon words searched (about d^L / L of length L), scaled down for large matrices.
// holder_test Holder.JointSpectralRadiusBrackets.
inline constexpr double jsrsearchwords = 30000;
inline constexpr int jsrmaxsearchlength = 14;
// The long products T_e^m w: m up to jsrmaxpower, w of length up to jsrshortword.
// holder_test Holder.JointSpectralRadiusBrackets.
inline constexpr int jsrmaxpower = 64, jsrshortword = 4;
// Products kept per level in the norm bound, and its whole work (products times n^3).
// holder_test Holder.JointSpectralRadiusBrackets.
inline constexpr std::size_t jsrmaxlevel = 60000;
inline constexpr double jsrnormwork = 3e8;
// Singular values below this (relative to the largest) are those of a subspace the polytope
// spans; a polytope flatter than jsrmaxflatness is grown again where it is round, at most
// jsrmaxrounds times. holder_test Holder.BracketsHoldTheKnownExponents (the Hermite pair).
inline constexpr double jsrsubspacetolerance = 1e-13;
inline constexpr double jsrmaxflatness = 10;
inline constexpr int jsrmaxrounds = 4;
// A point (or vertex) farther than this, relative to its size, from the span of the vertices is
// outside it (the polytope norm's LP). holder_test Holder.PolytopeNorms.
inline constexpr double polytopespantolerance = 1e-10;
// A simplex pivot below this is none (the polytope norm's LP). holder_test Holder.PolytopeNorms.
inline constexpr double simplexpivottolerance = 1e-11;
// The tableau's simplex stops after this many steps per row and column (with its point, feasible
// in phase 2: an upper bound on the norm; in phase 1 the point counts as outside the span, which
// only adds a vertex). holder_test Holder.FlatPolytopeClosesForTheRelaxedMatrices (db16).
inline constexpr int tableausteps = 2;
// The revised simplex's ratio test lets a leaving coefficient pass zero by this much of the
// current norm to take a larger pivot (Harris): in a polytope far thinner in some directions
// than in others, the smallest ratio alone picks near singular bases and the LP falls to the
// tableau. holder_test Holder.LongProductsAndFamiliesClose (db15).
inline constexpr double simplexharrisslack = 1e-12;

// --- The sum rules (mask/sumrules.h) ---

// A moment of a scalar mask (formed in 50 digits from the file's doubles) within this fraction
// of the same sum over magnitudes is zero: the tabulated filters (Daubechies, symlets,
// Coiflets) meet their sum rules to about 1e-12 of it, and miss the next by 1e-7 or more; the
// same filters computed in 60 digits and rounded to double (sym2-sym20, coif1-coif7) meet them
// to 6e-17 and miss the next by 2e-4 or more. sumrules_test SumRules.FamiliesCountedRight,
// SumRules.SymletsAndCoifletsCountedRight, sobolev_test SumRules.CountedRightAtHighOrders.
inline constexpr double sumruletolerance = 1e-10;
// For r > 1: a least-squares residual within this multiple of the unit roundoff times the same
// sums over magnitudes is zero. sobolev_test SumRules.CountedRightAtHighOrders.
inline constexpr double sumrulerounding = 1e4;

}  // namespace phiatint
