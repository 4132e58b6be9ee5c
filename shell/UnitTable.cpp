// The program's unit start-up table lives here.
