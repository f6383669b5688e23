#pragma once

/// A comment on an order; the comment list handed to the order screen is always empty.
struct comentarios {};

/// The element type of the empty list that several server operations fail with.
struct user {};
