/*
 * Holds one LU factorisation on the heap, which rcond and both solves read.
 */
#include "phiatint/linalg/lu.h"

#include <Eigen/LU>

namespace phiatint {

LinearSystem::LinearSystem(const Eigen::MatrixXd& B) : lu(std::make_unique<Eigen::PartialPivLU<Eigen::MatrixXd>>(B)) {}

// Defined here because unique_ptr can delete only the complete type from Eigen/LU.
LinearSystem::~LinearSystem() = default;

double LinearSystem::rcond() const { return lu->rcond(); }

Eigen::VectorXd LinearSystem::solve(const Eigen::VectorXd& b) const { return lu->solve(b); }

// No second factorisation: substitutes through U^T, then L^T.
Eigen::VectorXd LinearSystem::solvetransposed(const Eigen::VectorXd& b) const { return lu->transpose().solve(b); }

}  // namespace phiatint
