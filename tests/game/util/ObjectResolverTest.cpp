/*
 * Checks that a resolver builds one object of each class registered for a base type and a given
 * list of argument types. The small shapes below are registered first, and the test then asks for
 * them with different arguments and tells the results apart by their descriptions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/util/ObjectResolver.h"

namespace resolver_test {

struct Shape {
    virtual ~Shape() = default;
    virtual std::string Describe() const = 0;
};
struct Circle : Shape {
    explicit Circle(int size) : size(size) {}
    int size;
    std::string Describe() const override { return "circle " + std::to_string(size); }
};
struct Square : Shape {
    Square() = default;
    explicit Square(int size) : size(size) {}
    int size = 0;
    std::string Describe() const override { return "square " + std::to_string(size); }
};
struct Labelled : Shape {
    // Counting through a pointer shows how often the constructor ran and that the pointer reached
    // it unchanged.
    Labelled(const std::string& label, int* counter) : label(label) { ++*counter; }
    std::string label;
    std::string Describe() const override { return label; }
};
struct Unrelated {
    virtual ~Unrelated() = default;
};

// The order of these lines matters to the test, which expects the circle before the square. Square
// is registered twice, once for each constructor, and each request uses only the entry with its
// own arguments.
BRINDLE_RESOLVABLE(Shape, Circle, int);
BRINDLE_RESOLVABLE(Shape, Square, int);
BRINDLE_RESOLVABLE(Shape, Square);
BRINDLE_RESOLVABLE(Shape, Labelled, std::string, int*);

}  // namespace resolver_test

using namespace resolver_test;

TEST(ObjectResolver, MakesOneOfEachClassRegisteredForTheArguments) {
    auto withSize = brindle::ObjectResolver::Resolve<Shape>(7);
    ASSERT_EQ(withSize.size(), 2u);
    EXPECT_EQ(withSize[0]->Describe(), "circle 7");
    EXPECT_EQ(withSize[1]->Describe(), "square 7");

    auto plain = brindle::ObjectResolver::Resolve<Shape>();
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0]->Describe(), "square 0");

    int made = 0;
    // A string variable matches the registered std::string; a bare literal would have a different
    // type.
    std::string label = "star";
    auto labelled = brindle::ObjectResolver::Resolve<Shape>(label, &made);
    ASSERT_EQ(labelled.size(), 1u);
    EXPECT_EQ(labelled[0]->Describe(), "star");
    EXPECT_EQ(made, 1);

    EXPECT_TRUE(brindle::ObjectResolver::Resolve<Unrelated>().empty());
    EXPECT_TRUE(brindle::ObjectResolver::Resolve<Shape>(1.5).empty());  // no class takes a double
}
