// A program with one function that throws, linked as the product is: the
// exception-free check must find the exception runtime in its linker map.
#include <stdexcept>

namespace {

int Checked(int value)
{
    if (value < 0) throw std::invalid_argument("negative");
    return value;
}

}  // namespace

int main(int argc, char**) { return Checked(argc - 1); }
