// The chart library's texts are assigned here at start-up.
