// Boost.Asio's own functions, compiled once for every program rather than inline in each source
// that includes Asio (BOOST_ASIO_SEPARATE_COMPILATION, set for all of them by galley_asio).
#include <boost/asio/impl/src.hpp>
