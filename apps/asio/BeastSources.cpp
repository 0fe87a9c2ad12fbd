// Boost.Beast's own functions, compiled once for every program rather than inline in each source
// that includes Beast (BOOST_BEAST_SEPARATE_COMPILATION, set for all of them by galley_beast).
#include <boost/beast/src.hpp>
